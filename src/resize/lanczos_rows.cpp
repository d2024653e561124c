/*
 * Implements the Lanczos horizontal passes and vertical blends for 8u, 16u and 32f samples.
 * LanczosRow filters one source row into a float row, six weighted taps per destination column,
 * summing in double. The walk holds six such rows, and Blend or Blend3of4 combine them with a
 * destination row's six vertical taps. Integer results pass through NudgedTrunc and a clamp to the
 * type's range, while 32f results are only narrowed. The exported wrappers just fix the channel
 * count and column stride.
 */
#include "resize/lanczos_rows.h"

#include <cstddef>

#include "resize/real_convert.h"

namespace {

using tavix::resize::ClampInt;
using tavix::resize::NudgedTrunc;

// Columns whose six taps all lie inside the image read them directly; the few at the image's edges
// read the nearest image column, which is what the edge cases of the pass amount to.
template <int C, typename Sample>
void LanczosRow(const Sample* src, std::ptrdiff_t step, const std::int32_t* colOffset, const float* xTaps,
                float* out, std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  // Columns are counted from the region's origin, so the image spans -roiX to srcColumnsRight - 1.
  // Example: roiX 10 and srcWidth 100 give srcColumnsRight 90, which means columns -10..89.
  const std::int32_t firstColumn = -roiX;
  const std::int32_t lastColumn = srcColumnsRight - 1;
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const float* w = xTaps + 6 * j;
    // colOffset holds sample offsets; dividing by the column stride gives the centre column c,
    // whose taps are columns c-2..c+3.
    const std::int32_t c = static_cast<std::int32_t>(colOffset[j] / step);
    const Sample* taps[6];
    // With firstColumn -10, c = -8 reads columns -10..-5 directly. c = -9 would need column -11,
    // so it takes the clamped branch.
    if (c - 2 >= firstColumn && c + 3 <= lastColumn) {
      for (int k = 0; k < 6; ++k) taps[k] = src + (c + k - 2) * step;
    } else {
      // Clamping repeats the edge column. With lastColumn 89 and c = 88, the taps read columns 86,
      // 87, 88, 89, 89, 89.
      for (int k = 0; k < 6; ++k) taps[k] = src + ClampInt(c + k - 2, firstColumn, lastColumn) * step;
    }
    for (int ch = 0; ch < C; ++ch) {
      // Each channel is summed in double, in tap order 0..5, and narrowed to float once.
      double sum = static_cast<double>(w[0]) * taps[0][ch];
      for (int k = 1; k < 6; ++k) sum += static_cast<double>(w[k]) * taps[k][ch];
      // The output row is interleaved, C floats per destination column, so out must hold C *
      // dstWidth floats.
      out[j * C + ch] = static_cast<float>(sum);
    }
  }
}

// p selects the same float position in all six rows, and taps[k] weights rows[k].
inline double TapSum(const float* taps, const float* const rows[6], std::ptrdiff_t p) {
  double sum = static_cast<double>(taps[0]) * rows[0][p];
  for (int k = 1; k < 6; ++k) sum += static_cast<double>(taps[k]) * rows[k][p];
  return sum;
}

// After NudgedTrunc, ClampInt limits the result to 0..255, so overshoot from the filter's negative
// lobes saturates instead of wrapping. To16u does the same with 0..65535.
inline std::uint8_t To8u(double v) { return static_cast<std::uint8_t>(ClampInt(NudgedTrunc(v), 0, 255)); }
inline std::uint16_t To16u(double v) { return static_cast<std::uint16_t>(ClampInt(NudgedTrunc(v), 0, 65535)); }
inline float To32f(double v) { return static_cast<float>(v); }

template <typename Sample, typename Convert>
void Blend(Sample* dst, std::int32_t count, const float* taps, const float* const rows[6], Convert convert) {
  // count is a number of samples (per-pixel values times dstWidth in the walk), so one loop serves
  // packed rows of any channel count.
  for (std::int32_t i = 0; i < count; ++i) dst[i] = convert(TapSum(taps, rows, i));
}

template <typename Sample, typename Convert>
void Blend3of4(Sample* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6], Convert convert) {
  // Ring rows hold three floats per pixel while destination pixels are four samples apart. Each
  // pixel gets three samples written, and its fourth sample is never touched.
  for (std::int32_t x = 0; x < dstWidth; ++x)
    for (int c = 0; c < 3; ++c) dst[4 * x + c] = convert(TapSum(taps, rows, 3 * x + c));
}

}  // namespace

void LanczosRowC1_8u(const std::uint8_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                     std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  // With one channel the column stride is 1, so colOffset[j] is the column itself.
  LanczosRow<1>(src, 1, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosRowC3_8u(const std::uint8_t* src, std::int32_t pixelStride, const std::int32_t* colOffset,
                     const float* xTaps, float* out, std::int32_t dstWidth, std::int32_t roiX,
                     std::int32_t srcColumnsRight) {
  // The stride comes from the caller and is 3 for packed pixels or 4 when a fourth sample follows.
  // Either way out holds three floats per column.
  LanczosRow<3>(src, pixelStride, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosRowC4_8u(const std::uint8_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                     std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  // Four channels use a fixed column stride of 4.
  LanczosRow<4>(src, 4, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosBlend_8u(std::uint8_t* dst, std::int32_t count, const float* taps, const float* const rows[6]) {
  Blend(dst, count, taps, rows, To8u);
}
void LanczosBlend3of4_8u(std::uint8_t* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6]) {
  Blend3of4(dst, dstWidth, taps, rows, To8u);
}

void LanczosRowC1_16u(const std::uint16_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  LanczosRow<1>(src, 1, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosRowC3_16u(const std::uint16_t* src, std::int32_t pixelStride, const std::int32_t* colOffset,
                      const float* xTaps, float* out, std::int32_t dstWidth, std::int32_t roiX,
                      std::int32_t srcColumnsRight) {
  LanczosRow<3>(src, pixelStride, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosRowC4_16u(const std::uint16_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  LanczosRow<4>(src, 4, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosBlend_16u(std::uint16_t* dst, std::int32_t count, const float* taps, const float* const rows[6]) {
  Blend(dst, count, taps, rows, To16u);
}
void LanczosBlend3of4_16u(std::uint16_t* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6]) {
  Blend3of4(dst, dstWidth, taps, rows, To16u);
}

void LanczosRowC1_32f(const float* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  LanczosRow<1>(src, 1, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosRowC3_32f(const float* src, std::int32_t pixelStride, const std::int32_t* colOffset,
                      const float* xTaps, float* out, std::int32_t dstWidth, std::int32_t roiX,
                      std::int32_t srcColumnsRight) {
  LanczosRow<3>(src, pixelStride, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosRowC4_32f(const float* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight) {
  LanczosRow<4>(src, 4, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
}
void LanczosBlend_32f(float* dst, std::int32_t count, const float* taps, const float* const rows[6]) {
  Blend(dst, count, taps, rows, To32f);
}
void LanczosBlend3of4_32f(float* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6]) {
  Blend3of4(dst, dstWidth, taps, rows, To32f);
}
