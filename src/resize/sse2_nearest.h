#pragma once

// Nearest-neighbour kernels of the SSE2-class core: plain copies of the samples the offset tables
// pick; 32f samples travel as raw 32-bit words so every bit pattern arrives unchanged. A row that
// repeats the row before is copied from the destination.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace tavix::resize::sse2core {

// Packed three-byte pixels of an enlargement: each source pixel fills a run of one to three destination
// pixels, written with one eight-byte store of the pixel spread over it and a four-byte store six bytes
// on. The bytes past the run are written again by the runs after it; runs that would store past the
// row, or read past the last source pixel the row uses, go one pixel at a time.
class Packed3Runs {
 public:
  // Without memory for the runs, every pixel goes one at a time.
  Packed3Runs(std::int32_t dstWidth, const std::int32_t* xOffset) : runs_(new (std::nothrow) Run[dstWidth]) {
    if (!runs_) return;
    const std::int32_t last = xOffset[dstWidth - 1];
    std::int32_t j = 0;
    while (j < dstWidth) {
      std::int32_t k = j + 1;
      while (k < dstWidth && xOffset[k] == xOffset[j]) ++k;
      if (k - j > 3 || xOffset[j] == last || 3 * static_cast<std::int64_t>(j) + 10 > 3 * static_cast<std::int64_t>(dstWidth))
        break;
      runs_[count_++] = {xOffset[j], 3 * j};
      j = k;
    }
    covered_ = j;
  }
  // Destination pixels from the row's start that the runs write.
  std::int32_t covered() const { return covered_; }

  void fill(const std::uint8_t* srcRow, std::uint8_t* dstRow) const {
    for (std::int32_t r = 0; r < count_; ++r) {
      const Run& run = runs_[r];
      std::uint32_t pixel;
      std::memcpy(&pixel, srcRow + run.from, sizeof pixel);
      const std::uint64_t three = pixel & 0xFFFFFFu;
      const std::uint64_t spread = three | three << 24 | three << 48;
      std::memcpy(dstRow + run.to, &spread, sizeof spread);
      std::memcpy(dstRow + run.to + 6, &pixel, sizeof pixel);
    }
  }

 private:
  struct Run {
    std::int32_t from;  // source byte offset
    std::int32_t to;    // destination byte offset
  };
  std::unique_ptr<Run[]> runs_;
  std::int32_t count_ = 0;
  std::int32_t covered_ = 0;
};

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
  std::optional<Packed3Runs> runs;
  if constexpr (sizeof(Word) == 1 && Channels == 3) {
    if (stride == 3) runs.emplace(dstWidth, xOffset);
  }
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
      if (runs) {
        runs->fill(s, d);
        j = runs->covered();
      }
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
