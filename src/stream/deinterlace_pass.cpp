/*
 * Repairs combing in a picture of 16-bit pixels. Each odd row that has a row both above and below
 * it is scanned, and any pixel judged combed is replaced by the byte-wise average of its two
 * vertical neighbours. Only each pixel's low byte decides whether it is combed.
 */
#include "stream/deinterlace_pass.h"

#include <cstdint>

namespace tavix::stream {

namespace {

constexpr int kCombThreshold = 73;

bool isCombed(WORD upper, WORD middle, WORD lower) {
  const int g = (upper & 0xFF) >> 1;
  const int h = (middle & 0xFF) >> 1;
  const int l = (lower & 0xFF) >> 1;
  // Every term stays inside 16 bits for halved bytes.
  const auto score = static_cast<std::int16_t>((g - h) * (l - h) - (((g - l) * (g - l)) >> 12) * 625);
  return score > kCombThreshold;
}

WORD byteAverage(WORD upper, WORD lower) {
  // Halves each byte before adding, and the mask drops the bit the high byte shifts into the low
  // byte. Each half is truncated, so 0x0303 and 0x0101 give 0x0101 + 0x0000 = 0x0101.
  return static_cast<WORD>(((upper >> 1) & 0x7F7F) + ((lower >> 1) & 0x7F7F));
}

}  // namespace

bool DeinterlaceOddRows(std::span<WORD> pixels, std::size_t width, std::size_t height, std::size_t stride) {
  // An empty picture has nothing to repair and counts as success.
  if (height == 0 || width == 0) return true;
  if (stride < width || pixels.size() < (height - 1) * stride + width) return false;
  // Only rows 1, 3 and so on are changed, and a last row with no row below is skipped, so height 4
  // touches row 1 only.
  for (std::size_t y = 1; y + 1 < height; y += 2) {
    const WORD* up = &pixels[(y - 1) * stride];
    WORD* mid = &pixels[y * stride];
    const WORD* down = &pixels[(y + 1) * stride];
    for (std::size_t x = 0; x < width; ++x) {
      if (isCombed(up[x], mid[x], down[x])) mid[x] = byteAverage(up[x], down[x]);
    }
  }
  return true;
}

}  // namespace tavix::stream
