#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "stream/adpcm_decoder.h"
#include "stream/media_utilities.h"
#include "stream/program_stream_scan.h"

using tavix::stream::ProgramStreamScan;
using tavix::stream::ScanProgramStream;

namespace {

constexpr std::uint8_t kGuard = 0x5A;

}  // namespace

// Feeds any bytes to the readers of recorded and received media: the program-stream
// scan of an MPEG recording, the ADPCM block decoder (its state taken from the first
// bytes, as a block header carries it) and the size patch of a JPEG frame header.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProgramStreamScan scan;
  ScanProgramStream(data, size, &scan);
  if (scan.pictureType > 4) std::abort();

  if (size >= 4) {
    const int stepIndex = data[0];
    const int predictor = static_cast<std::int16_t>(data[1] | data[2] << 8);
    CAdpcmDecoder decoder(stepIndex, predictor);
    std::vector<short> samples(data[3] + 8, static_cast<short>(kGuard));
    int state[2] = {};
    decoder.DecodeBlock(std::span<const BYTE>(data + 4, size - 4), std::span<short>(samples.data(), data[3]), state);
    for (std::size_t i = data[3]; i < samples.size(); ++i)
      if (samples[i] != kGuard) std::abort();
  }

  std::vector<BYTE> picture(data, data + size);
  const int patched = PatchJpegFrameSize(picture, 704, 480);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < size; ++i) changed += picture[i] != data[i];
  if ((!patched && changed != 0) || changed > 4) std::abort();
  return 0;
}
