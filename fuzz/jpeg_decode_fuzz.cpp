#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "stream/jpeg_decoder.h"
#include "stream/jpeg_scan_check.h"
#include "stream/media_utilities.h"

using tavix::stream::DecodeJpegInPlace;
using tavix::stream::IsSequentialJpeg;
using tavix::stream::PatchJpegFrameSize;

namespace {

constexpr std::uint8_t kGuard = 0x5A;
// A D1 picture, the largest the devices send; anything larger must be refused.
constexpr std::size_t kCapacity = 720 * 576 * 3;

}  // namespace

// Feeds any bytes as a device frame to the JPEG wrappers: the frame test, the scan
// check, the decode into the picture slot, the decode at a given size, and the size
// patch of the frame header. Nothing may be written beyond the slot.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t>* const picture = new std::vector<std::uint8_t>(kCapacity + 64);
  std::fill(picture->begin() + kCapacity, picture->end(), kGuard);
  const DWORD length = static_cast<DWORD>(size);

  IsJpegFrame(data, size);
  IsSequentialJpeg(data, size);
  WORD width = 0;
  WORD height = 0;
  const int decoded = DecodeJpegToDib(data, length, picture->data(), kCapacity, &width, &height);
  if (decoded && std::size_t{width} * height * 3 > kCapacity) std::abort();
  DecodeJpegInPlace(data, length, picture->data(), kCapacity, width, height);
  for (std::size_t i = kCapacity; i < picture->size(); ++i)
    if ((*picture)[i] != kGuard) std::abort();

  std::vector<std::uint8_t> frame(data, data + size);
  PatchJpegFrameSize(frame, 352, 240);
  return 0;
}
