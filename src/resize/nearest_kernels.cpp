#include "resize/nearest_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Moves one three-byte pixel with a four-byte load and store; the extra byte belongs to the next
// destination pixel, which is written right after, and lies inside the source row because a later
// source pixel exists.
inline void CopyPixelWide(const std::uint8_t* src, std::uint8_t* dst) {
  std::uint32_t word;
  std::memcpy(&word, src, sizeof word);
  std::memcpy(dst, &word, sizeof word);
}

template <typename T, int Samples>
void GatherRow(const T* src, T* out, std::int32_t dstWidth, const std::int32_t* colOffset, std::ptrdiff_t distance) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const T* s = src + colOffset[j];
    T* d = out + j * distance;
    for (int c = 0; c < Samples; ++c) d[c] = s[c];
  }
}

// Three-byte pixels packed without gaps: wide moves for every pixel whose source is not the last
// source pixel the row uses.
void GatherRowPacked3(const std::uint8_t* src, std::uint8_t* out, std::int32_t dstWidth, std::int32_t wideCount,
                      const std::int32_t* colOffset) {
  std::int32_t j = 0;
#pragma GCC unroll 8
  for (; j < wideCount; ++j) CopyPixelWide(src + colOffset[j], out + 3 * j);
  for (; j < dstWidth; ++j) std::memcpy(out + 3 * j, src + colOffset[j], 3);
}

// Destination pixels before this index read a source pixel left of the row's last used one.
std::int32_t WidePixelCount(std::int32_t dstWidth, const std::int32_t* colOffset) {
  const std::int32_t last = colOffset[dstWidth - 1];
  std::int32_t j = dstWidth - 1;
  while (j > 0 && colOffset[j - 1] == last) --j;
  return j;
}

// Shared row loop. Samples are copied as raw values (floats as 32-bit patterns). A destination row
// with the same source row as the one before is copied from that row when rows are contiguous and
// do not overlap, which gives the same bytes.
template <typename T, int Samples>
void NearestRows(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                 const std::int32_t* rowOffset, const std::int32_t* colOffset, std::int32_t distance) {
  const T* roi = static_cast<const T*>(pRoi);
  T* out = static_cast<T*>(pDst);
  const std::ptrdiff_t rowSamples = static_cast<std::ptrdiff_t>(dstWidth) * Samples;
  const bool reuseRows = distance == Samples && dstStep >= rowSamples;
  std::int32_t wideCount = 0;
  if constexpr (sizeof(T) == 1 && Samples == 3) wideCount = WidePixelCount(dstWidth, colOffset);
  for (std::int32_t i = 0; i < dstHeight; ++i, out += dstStep) {
    if (reuseRows && i > 0 && rowOffset[i] == rowOffset[i - 1]) {
      std::memcpy(out, out - dstStep, static_cast<std::size_t>(rowSamples) * sizeof(T));
      continue;
    }
    const T* src = roi + rowOffset[i];
    if constexpr (sizeof(T) == 1 && Samples == 3) {
      if (distance == 3) {
        GatherRowPacked3(src, out, dstWidth, wideCount, colOffset);
        continue;
      }
    }
    GatherRow<T, Samples>(src, out, dstWidth, colOffset, distance);
  }
}

}  // namespace

void ResizeNearestC1_8u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                        std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                        std::int32_t) {
  NearestRows<std::uint8_t, 1>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, 1);
}

void ResizeNearestC3_8u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                        std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                        std::int32_t pixelStride) {
  NearestRows<std::uint8_t, 3>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, pixelStride);
}

void ResizeNearestC4_8u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                        std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                        std::int32_t) {
  NearestRows<std::uint8_t, 4>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, 4);
}

void ResizeNearestC1_16u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                         std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                         std::int32_t) {
  NearestRows<std::uint16_t, 1>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, 1);
}

void ResizeNearestC3_16u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                         std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                         std::int32_t pixelStride) {
  NearestRows<std::uint16_t, 3>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, pixelStride);
}

void ResizeNearestC4_16u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                         std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                         std::int32_t) {
  NearestRows<std::uint16_t, 4>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, 4);
}

void ResizeNearestC1_32f(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                         std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                         std::int32_t) {
  NearestRows<std::uint32_t, 1>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, 1);
}

void ResizeNearestC3_32f(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                         std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                         std::int32_t pixelStride) {
  NearestRows<std::uint32_t, 3>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, pixelStride);
}

void ResizeNearestC4_32f(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                         std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                         std::int32_t) {
  NearestRows<std::uint32_t, 4>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, 4);
}
