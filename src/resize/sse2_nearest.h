#pragma once

// Nearest-neighbour kernels of the SSE2-class core: plain copies of the samples the offset tables
// pick; 32f samples travel as raw 32-bit words so every bit pattern arrives unchanged. A row that
// repeats the row before is copied from the destination.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavix::resize::sse2core {

// Channels is 1, 3 or 4; the three-channel kernel steps pixelSize samples on the destination side.
template <class V, typename Word, int Channels>
void ResizeNearest(const void* pSrc, void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                   const std::int32_t* yOffset, const std::int32_t* xOffset, std::int32_t pixelSize) {
  const auto* src = static_cast<const Word*>(pSrc);
  auto* dst = static_cast<Word*>(pDst);
  const std::int32_t stride = Channels == 3 ? pixelSize : Channels;
  // A row on the same source row as the one before is that row again, when rows are whole and apart.
  const std::size_t rowWords = static_cast<std::size_t>(dstWidth) * static_cast<std::size_t>(stride);
  const bool copyRows = stride == Channels && static_cast<std::size_t>(dstStep) >= rowWords;
  std::int32_t wideCount = dstWidth - 1;
  while (wideCount > 0 && xOffset[wideCount - 1] == xOffset[dstWidth - 1]) --wideCount;
  for (std::int32_t i = 0; i < dstHeight; ++i) {
    const Word* s = src + yOffset[i];
    Word* d = dst + static_cast<std::ptrdiff_t>(i) * dstStep;
    if (copyRows && i > 0 && yOffset[i] == yOffset[i - 1]) {
      std::memcpy(d, d - dstStep, rowWords * sizeof(Word));
      continue;
    }
    std::int32_t j = 0;
    if constexpr (sizeof(Word) == 1 && Channels == 3) {
      // Packed three-byte pixels move as four-byte words: the extra byte is the next pixel's, written
      // right after, and is read inside the row while a later source pixel exists.
      if (stride == 3)
        for (; j < wideCount; ++j) {
          std::uint32_t word;
          std::memcpy(&word, s + xOffset[j], sizeof word);
          std::memcpy(d + 3 * j, &word, sizeof word);
        }
    }
    for (; j < dstWidth; ++j) {
      const Word* from = s + xOffset[j];
      Word* to = d + static_cast<std::ptrdiff_t>(j) * stride;
      for (int c = 0; c < Channels; ++c) to[c] = from[c];
    }
  }
}

}  // namespace tavix::resize::sse2core
