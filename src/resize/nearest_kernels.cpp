#include "resize/nearest_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "resize/fast_nearest_c3.h"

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

// Three-byte pixels packed without gaps: wide moves for every pixel from `first` on whose source is
// not the last source pixel the row uses.
void GatherRowPacked3(const std::uint8_t* src, std::uint8_t* out, std::int32_t first, std::int32_t dstWidth,
                      std::int32_t wideCount, const std::int32_t* colOffset) {
  std::int32_t j = first;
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

// Enlarging repeats each source pixel over a run of destination pixels. A run of up to three pixels
// is written with two overlapping stores, whatever its length: eight bytes holding its source pixel
// two and a half times, then the pixel's four-byte word six bytes on. Bytes past the run are written
// again by the runs and pixels after it. Runs are found once per call: the same columns serve every
// row.
constexpr std::int32_t kRunCapacity = 1024;
constexpr std::int32_t kLongestRun = 3;
constexpr std::int32_t kRunStoreBytes = 6 + 4;

struct Packed3Runs {
  std::uint64_t entry[kRunCapacity];  // source byte offset | destination byte offset << 32
  std::int32_t count;
  std::int32_t pixels;  // destination pixels the runs cover, from the row's start
  // Spreads a 24-bit pixel over a 64-bit word. Held here rather than written as a constant, which the
  // compiler would turn into a slower chain of shifts and adds; FindRuns stays out of line for that.
  std::uint64_t spread;
};

// Runs from the row's start while they fit: none longer than kLongestRun, stores inside the row, and
// a source pixel left of the row's last used one so the fourth byte read is still in the image.
[[gnu::noinline]] void FindRuns(Packed3Runs& runs, std::int32_t dstWidth, const std::int32_t* colOffset) {
  const std::int32_t last = colOffset[dstWidth - 1];
  const std::int64_t rowBytes = 3 * static_cast<std::int64_t>(dstWidth);
  std::int32_t j = 0;
  std::int32_t count = 0;
  while (j < dstWidth && count < kRunCapacity) {
    std::int32_t k = j + 1;
    while (k < dstWidth && colOffset[k] == colOffset[j]) ++k;
    if (k - j > kLongestRun || colOffset[j] == last || 3 * static_cast<std::int64_t>(j) + kRunStoreBytes > rowBytes)
      break;
    runs.entry[count++] = static_cast<std::uint32_t>(colOffset[j]) | static_cast<std::uint64_t>(3 * j) << 32;
    j = k;
  }
  // Runs pay when they average two pixels or more.
  if (2 * count > j) {
    count = 0;
    j = 0;
  }
  runs.count = count;
  runs.pixels = j;
  runs.spread = 0x0001000001000001u;
}

inline void StoreRun(const std::uint8_t* src, std::uint8_t* d, std::uint64_t spread) {
  std::uint32_t word;
  std::memcpy(&word, src, sizeof word);
  const std::uint64_t spreadWord = (word & 0xFFFFFFu) * spread;
  std::memcpy(d, &spreadWord, sizeof spreadWord);
  std::memcpy(d + 6, &word, sizeof word);
}

// The gathers read the table's fields into locals first: byte stores may alias the table, so its
// fields would otherwise be read again after every store. Both stay out of line: inlined into the row
// loop they run short of registers.
[[gnu::noinline]] void GatherRuns(const std::uint8_t* src, std::uint8_t* out, const Packed3Runs& runs) {
  const std::uint64_t* entry = runs.entry;
  const std::int32_t count = runs.count;
  const std::uint64_t spread = runs.spread;
#pragma GCC unroll 4
  for (std::int32_t r = 0; r < count; ++r) {
    const std::uint64_t e = entry[r];
    StoreRun(src + static_cast<std::uint32_t>(e), out + (e >> 32), spread);
  }
}

// Four rows with different source rows in one pass over the run table.
[[gnu::noinline]] void GatherRunsFourRows(const std::uint8_t* src0, const std::uint8_t* src1,
                                          const std::uint8_t* src2, const std::uint8_t* src3, std::uint8_t* out0,
                                          std::uint8_t* out1, std::uint8_t* out2, std::uint8_t* out3,
                                          const Packed3Runs& runs) {
  const std::uint64_t* entry = runs.entry;
  const std::int32_t count = runs.count;
  const std::uint64_t spread = runs.spread;
#pragma GCC unroll 2
  for (std::int32_t r = 0; r < count; ++r) {
    const std::uint64_t e = entry[r];
    const auto from = static_cast<std::uint32_t>(e);
    const std::uint64_t to = e >> 32;
    StoreRun(src0 + from, out0 + to, spread);
    StoreRun(src1 + from, out1 + to, spread);
    StoreRun(src2 + from, out2 + to, spread);
    StoreRun(src3 + from, out3 + to, spread);
  }
}

// Shared row loop. Samples are copied as raw values (floats as 32-bit patterns). A destination row
// with the same source row as the one before is copied from that row when rows are contiguous and
// do not overlap, which gives the same bytes.
template <typename T, int Samples, typename Gather>
void ForEachRow(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                const std::int32_t* rowOffset, std::int32_t distance, Gather gather) {
  const T* roi = static_cast<const T*>(pRoi);
  T* out = static_cast<T*>(pDst);
  const std::ptrdiff_t rowSamples = static_cast<std::ptrdiff_t>(dstWidth) * Samples;
  const bool reuseRows = distance == Samples && dstStep >= rowSamples;
  for (std::int32_t i = 0; i < dstHeight; ++i, out += dstStep) {
    if (reuseRows && i > 0 && rowOffset[i] == rowOffset[i - 1]) {
      std::memcpy(out, out - dstStep, static_cast<std::size_t>(rowSamples) * sizeof(T));
      continue;
    }
    gather(roi + rowOffset[i], out);
  }
}

template <typename T, int Samples>
void NearestRows(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                 const std::int32_t* rowOffset, const std::int32_t* colOffset, std::int32_t distance) {
  ForEachRow<T, Samples>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, distance, [&](const T* src, T* out) {
    GatherRow<T, Samples>(src, out, dstWidth, colOffset, distance);
  });
}

// Three 8-bit samples: packed pixels go through the runs and wide moves. When rows neither overlap
// nor have gaps in their samples, rows with a new source row are gathered four at a time, and the
// rows repeating one of them are copied after all four are complete; each row ends with the same
// bytes.
void NearestRowsC3_8u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                      std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                      std::int32_t distance) {
  if (distance != 3) {
    NearestRows<std::uint8_t, 3>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, distance);
    return;
  }
  if (tavix::resize::FastNearestRowsC3_8u(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset)) return;
  const std::int32_t wideCount = WidePixelCount(dstWidth, colOffset);
  Packed3Runs runs;
  FindRuns(runs, dstWidth, colOffset);
  const auto* roi = static_cast<const std::uint8_t*>(pRoi);
  auto* dst = static_cast<std::uint8_t*>(pDst);
  const auto rowBytes = static_cast<std::size_t>(dstWidth) * 3;
  if (runs.count == 0 || static_cast<std::size_t>(dstStep) < rowBytes) {
    ForEachRow<std::uint8_t, 3>(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, distance,
                                [&](const std::uint8_t* src, std::uint8_t* out) {
                                  GatherRuns(src, out, runs);
                                  GatherRowPacked3(src, out, runs.pixels, dstWidth, wideCount, colOffset);
                                });
    return;
  }
  auto row = [&](std::int32_t i) { return dst + static_cast<std::ptrdiff_t>(i) * dstStep; };
  auto nextNewSource = [&](std::int32_t i) {
    for (++i; i < dstHeight && rowOffset[i] == rowOffset[i - 1]; ++i) {
    }
    return i;
  };
  auto copyRows = [&](std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i < to; ++i) std::memcpy(row(i), row(i - 1), rowBytes);
  };
  for (std::int32_t first = 0; first < dstHeight;) {
    // Up to four rows with a new source row; group[count] starts the next group or is dstHeight.
    std::int32_t group[5] = {first};
    int count = 0;
    do {
      ++count;
      group[count] = nextNewSource(group[count - 1]);
    } while (count < 4 && group[count] < dstHeight);
    if (count == 4) {
      GatherRunsFourRows(roi + rowOffset[group[0]], roi + rowOffset[group[1]], roi + rowOffset[group[2]],
                         roi + rowOffset[group[3]], row(group[0]), row(group[1]), row(group[2]), row(group[3]), runs);
    } else {
      for (int k = 0; k < count; ++k) GatherRuns(roi + rowOffset[group[k]], row(group[k]), runs);
    }
    for (int k = 0; k < count; ++k)
      GatherRowPacked3(roi + rowOffset[group[k]], row(group[k]), runs.pixels, dstWidth, wideCount, colOffset);
    for (int k = 0; k < count; ++k) copyRows(group[k] + 1, group[k + 1]);
    first = group[count];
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
  NearestRowsC3_8u(pRoi, pDst, dstStep, dstWidth, dstHeight, rowOffset, colOffset, pixelStride);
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
