/*
 * Plain helpers for the live-video drawing: they decide line doubling and whether a picture fits
 * the fixed buffers, and they turn counters into rates, texts and the period check.
 */
#include "stream/video_frame_rules.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "stream/stream_buffers.h"

namespace tavix::stream {

namespace {
constexpr WORD kDoublingWidth = 640;
constexpr std::int32_t kStatisticsPeriodMs = 2000;
}  // namespace

bool DoublesLines(WORD width, bool p20tModel) { return width >= kDoublingWidth && !p20tModel; }

bool PictureFitsPainter(WORD width, WORD height, bool p20tModel) {
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  if (size > IMAGE_BUFFER_SIZE) return false;
  // A 704x240 picture needs 506880 bytes, or 1013760 doubled, and both fit the 1572864-byte
  // buffers; 640x480 doubled needs 1843200 and does not.
  return !DoublesLines(width, p20tModel) || 2 * size <= DRAW_BUFFER_SIZE;
}

std::string AlarmChannelText(WORD alarmWord) {
  if (alarmWord == 0) return {};
  // 0x0006 has one trailing zero bit, so the text is "2".
  return std::to_string(std::countr_zero(alarmWord) + 1);
}

StreamSample SampleStream(DWORD framesShown, DWORD framesShownMark, DWORD streamBytes, DWORD elapsedMs) {
  // The unsigned difference is read as signed, so a mark ahead of the count still gives a positive
  // frame count.
  const auto frames = std::llabs(static_cast<std::int32_t>(framesShown - framesShownMark));
  // 64-bit: a byte count times 1000 leaves 32 bits beyond about 4 MB in a period.
  const std::uint64_t bytesPerSecond = static_cast<std::uint64_t>(streamBytes) * 1000 / elapsedMs;
  return {static_cast<float>(static_cast<double>(frames) * 1000.0 / elapsedMs),
          static_cast<DWORD>(bytesPerSecond / 128)};
}

std::string FrameRateText(float frameRate) {
  char text[48];
  std::snprintf(text, sizeof text, "FR:%.2f fps ", static_cast<double>(frameRate));
  return text;
}

std::string DataRateText(DWORD kilobitRate) { return "DR:" + std::to_string(kilobitRate) + " kbps "; }

std::string CameraInfoText(const std::string& title) { return title.empty() ? std::string() : "HU: " + title; }

bool StatisticsDue(DWORD now, DWORD periodStart) {
  const auto elapsed = static_cast<std::int32_t>(now - periodStart);
  return elapsed >= kStatisticsPeriodMs;
}

}  // namespace tavix::stream
