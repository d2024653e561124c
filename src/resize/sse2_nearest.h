#pragma once

// Nearest-neighbour kernels of the SSE2-class core: plain copies of the samples the offset tables
// pick; 32f samples travel as raw 32-bit words so every bit pattern arrives unchanged.

#include <cstddef>
#include <cstdint>

namespace tavix::resize::sse2core {

// Channels is 1, 3 or 4; the three-channel kernel steps pixelSize samples on the destination side.
template <class V, typename Word, int Channels>
void ResizeNearest(const void* pSrc, void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                   const std::int32_t* yOffset, const std::int32_t* xOffset, std::int32_t pixelSize) {
  const auto* src = static_cast<const Word*>(pSrc);
  auto* dst = static_cast<Word*>(pDst);
  const std::int32_t stride = Channels == 3 ? pixelSize : Channels;
  for (std::int32_t i = 0; i < dstHeight; ++i) {
    const Word* s = src + yOffset[i];
    Word* d = dst + static_cast<std::ptrdiff_t>(i) * dstStep;
    for (std::int32_t j = 0; j < dstWidth; ++j) {
      const Word* from = s + xOffset[j];
      Word* to = d + static_cast<std::ptrdiff_t>(j) * stride;
      for (int c = 0; c < Channels; ++c) to[c] = from[c];
    }
  }
}

}  // namespace tavix::resize::sse2core
