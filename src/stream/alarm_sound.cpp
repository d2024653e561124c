/*
 * Loads a wave file into a WaveBlock and plays it in a loop through ALSA's default device.
 * LoadWave builds the new block before taking m_Lock and only swaps the shared pointer under it.
 * PlayWave refills the WAVE_BUFFER_COUNT buffers in turn with FillWaveBuffer, writes each through
 * PcmDevice, marks it done and signals hBufferDone, checking the stop event before each buffer.
 */
#include "stream/alarm_sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "platform/folders.h"
#include "platform/regular_file.h"
#include "platform/thread.h"

using tavix::stream::WAVE_BUFFER_COUNT;
using tavix::stream::WAVE_BUFFER_SIZE;
using tavix::stream::WaveBlock;
using tavix::stream::WaveHeader;

namespace tp = tavix::platform;

namespace {

constexpr DWORD kPlayFailed = 0xFFFFFFFF;
constexpr WORD kWaveFormatPcm = 1;
// No alarm sound is anywhere near this; a bigger file is not read into memory.
constexpr std::uintmax_t kMaxWaveFileBytes = 64u << 20;

bool ReadFile(const std::string& path, std::vector<BYTE>& bytes) {
  tavix::platform::RegularFile file(path);
  // The size check comes before the resize, so an oversized file is refused without allocating; a
  // read that yields no value leaves bytes empty yet still returns true.
  if (!file.isOpen() || file.size() > kMaxWaveFileBytes) return false;
  bytes.resize(static_cast<std::size_t>(file.size()));
  const std::optional<std::size_t> got = file.readUpTo(std::as_writable_bytes(std::span(bytes)));
  bytes.resize(got.value_or(0));
  return true;
}

snd_pcm_format_t PcmFormat(const tavix::stream::WaveFormat& f) {
  if (f.wFormatTag != kWaveFormatPcm) return SND_PCM_FORMAT_UNKNOWN;
  switch (f.wBitsPerSample) {
    case 8: return SND_PCM_FORMAT_U8;
    // WAVE stores 8-bit samples unsigned and wider ones signed little-endian; 24-bit samples are
    // packed in three bytes.
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
  }
}

class PcmDevice {
 public:
  ~PcmDevice() {
    if (pcm_) {
      snd_pcm_drop(pcm_);
      snd_pcm_close(pcm_);
    }
  }
  bool Open(const tavix::stream::WaveFormat& f) {
    const snd_pcm_format_t format = PcmFormat(f);
    frameBytes_ = f.nChannels * (f.wBitsPerSample / 8u);
    // Refuses a format whose block alignment differs from channels times sample bytes, since Write
    // splits the data into frames of frameBytes_.
    if (format == SND_PCM_FORMAT_UNKNOWN || frameBytes_ == 0 || frameBytes_ != f.nBlockAlign || f.nSamplesPerSec == 0)
      return false;
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      // Reset so the destructor does not drop or close a device that never opened.
      pcm_ = nullptr;
      return false;
    }
    // Room for all buffers at the device, as the sound is queued ahead.
    const unsigned latencyUs = static_cast<unsigned>(
        std::min<std::uint64_t>(1000000ull * WAVE_BUFFER_SIZE * WAVE_BUFFER_COUNT / frameBytes_ / f.nSamplesPerSec, 4000000));
    return snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED, f.nChannels, f.nSamplesPerSec, 1, latencyUs) == 0;
  }
  // Writes whole frames; a part of a frame at the end stays for the next call.
  bool Write(const BYTE* data, std::size_t size) {
    carry_.insert(carry_.end(), data, data + size);
    snd_pcm_uframes_t frames = carry_.size() / frameBytes_;
    const BYTE* p = carry_.data();
    while (frames > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, p, frames);
      // snd_pcm_recover restarts after an underrun or suspend and returns 0 then, so the loop
      // retries the same frames.
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) return false;
      p += static_cast<std::size_t>(n) * frameBytes_;
      frames -= static_cast<snd_pcm_uframes_t>(n);
    }
    // With 24-bit mono (3-byte frames) an 8000-byte buffer leaves 2 bytes here for the next call.
    carry_.erase(carry_.begin(), carry_.begin() + (p - carry_.data()));
    return true;
  }

 private:
  snd_pcm_t* pcm_ = nullptr;
  unsigned frameBytes_ = 0;
  std::vector<BYTE> carry_;
};

}  // namespace

int CAlarmSound::LoadWave(std::string path) {
  auto block = std::make_shared<WaveBlock>();
  std::vector<BYTE> image;
  if (!ReadFile(path, image)) {
    // The path is replaced, so m_strPath names the file actually loaded.
    path = (tp::programFolder() / "alarm.wav").string();
    if (!ReadFile(path, image)) return 0;
  }
  std::span<const BYTE> samples;
  if (!tavix::stream::ParseWave(image, block->format, samples)) return 0;
  block->samples.assign(samples.begin(), samples.end());
  std::lock_guard guard(m_Lock);
  m_strPath = path;
  // A failed load returns before this, leaving the current block in place; a new block does not
  // carry over an event set earlier by SetBufferDoneEvent.
  m_lpWaveBlock = std::move(block);
  return 1;
}

void CAlarmSound::FillWaveBuffer(WaveBlock& block, int header) {
  WaveHeader& h = block.headers[header];
  BYTE* out = block.buffers[header].data();
  h.fDone = 0;
  const std::size_t total = block.samples.size();
  std::size_t filled = 0;
  // A sound without samples plays silence instead of never filling the buffer.
  if (total == 0) std::memset(out, 0, WAVE_BUFFER_SIZE);
  while (total != 0 && filled < WAVE_BUFFER_SIZE) {
    // With 3000 sample bytes from position 0 the loop copies 3000, 3000 and 2000 bytes, leaving
    // the position at 2000 for the next buffer.
    const std::size_t take = std::min<std::size_t>(WAVE_BUFFER_SIZE - filled, total - block.dwPlayPosition);
    std::memcpy(out + filled, block.samples.data() + block.dwPlayPosition, take);
    filled += take;
    block.dwPlayPosition += static_cast<DWORD>(take);
    if (block.dwPlayPosition == total) block.dwPlayPosition = 0;
  }
  h.lpData = out;
  h.dwBufferLength = WAVE_BUFFER_SIZE;
}

void CAlarmSound::SetBufferDoneEvent(HANDLE event) {
  std::lock_guard guard(m_Lock);
  if (m_lpWaveBlock) m_lpWaveBlock->hBufferDone = std::move(event);
}

std::shared_ptr<WaveBlock> CAlarmSound::CurrentBlock() {
  std::lock_guard guard(m_Lock);
  return m_lpWaveBlock;
}

namespace tavix::stream {

DWORD PlayWave(const std::shared_ptr<WaveBlock>& block, HANDLE stopEvent) {
  if (!block || block->samples.empty()) return kPlayFailed;
  PcmDevice device;
  if (!device.Open(block->format)) return kPlayFailed;
  // Each pass hands one buffer to the device; a write waits at most until one buffer's
  // worth has played, so a stop is heard within one buffer.
  for (int next = 0;; next = (next + 1) % WAVE_BUFFER_COUNT) {
    // A zero timeout only polls; any result other than a timeout ends playback.
    if (tp::waitOne(stopEvent, 0) != tp::kWaitTimeout) return 0;
    CAlarmSound::FillWaveBuffer(*block, next);
    const WaveHeader& h = block->headers[next];
    if (!device.Write(h.lpData, h.dwBufferLength)) return kPlayFailed;
    block->headers[next].fDone = 1;
    if (block->hBufferDone) tp::setEvent(block->hBufferDone);
  }
}

}  // namespace tavix::stream
