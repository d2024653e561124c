/*
 * Implements the cubic kernels' per-row arithmetic in two passes. The horizontal pass evaluates a
 * four-point cubic at each destination column into a float row. The vertical pass blends four such
 * rows into one destination row. Both passes compute CubicValue in double and differ by sample
 * type only in the final conversion, which truncates through NudgedTrunc and clamps for integer
 * samples. The exported functions fix the channel layout and the distance between neighbouring
 * samples, then forward to the two templates.
 */
#include "resize/cubic_rows.h"

#include <cstddef>

#include "resize/real_convert.h"

namespace {

using tavix::resize::ClampInt;
using tavix::resize::CubicValue;
using tavix::resize::NudgedTrunc;

// For each destination column the window is the sample at colOffset[x], one sample one step back,
// and two samples forward. step is the distance between horizontally adjacent samples of one
// channel, so C interleaved channels are done together. c2 and c3 depend only on the fraction, so
// they are computed once per column.
template <int C, typename Sample>
void CubicRow(const Sample* src, std::int32_t dstWidth, std::ptrdiff_t step, const std::int32_t* colOffset,
              const float* xFraction, float* out) {
  for (std::int32_t x = 0; x < dstWidth; ++x) {
    const Sample* p = src + colOffset[x];
    const double t = xFraction[x];
    const double c2 = t * (t + 1.0) * 0.5;
    // With t = 0.5: c2 = 0.5 * 1.5 * 0.5 = 0.375 and c3 = 0.375 * -0.5 / 3 = -0.0625.
    const double c3 = c2 * (t - 1.0) / 3.0;
    for (int j = 0; j < C; ++j) {
      // CubicValue takes t + 1 because its points sit at -1 to 2, which puts the base sample p[j]
      // at 0.
      const double value = CubicValue(p[j - step], p[j], p[j + step], p[j + 2 * step], t + 1.0, c2, c3);
      out[x * C + j] = static_cast<float>(value);
    }
  }
}

// Per-row coefficients of the vertical pass: c3 is rounded to a float once per row.
struct RowCoefficients {
  double tPlus1;
  double c2;
  double c3;
};

// The vertical c3 is rounded to float while c2 and t + 1 stay double. The horizontal pass keeps
// all three in double, so the two passes are not bit-for-bit alike.
RowCoefficients VerticalCoefficients(float t) {
  const double td = t;
  const double c2 = td * (td + 1.0) * 0.5;
  const float c3 = static_cast<float>(c2 * (td - 1.0) / 3.0);
  return {td + 1.0, c2, c3};
}

// Integer outputs are truncated through NudgedTrunc and then clamped, so an overshooting cubic of
// 260.4 gives 255 and a negative value gives 0.
inline std::uint8_t To8u(double v) { return static_cast<std::uint8_t>(ClampInt(NudgedTrunc(v), 0, 255)); }
inline std::uint16_t To16u(double v) { return static_cast<std::uint16_t>(ClampInt(NudgedTrunc(v), 0, 65535)); }
inline float To32f(double v) { return static_cast<float>(v); }

// `values` consecutive samples per row when perPixel is 0; otherwise three of every four samples.
template <typename Sample, typename Convert>
void CubicBlendRun(Sample* dst, std::int32_t count, int dstPixel, const RowCoefficients& k, const float* r0,
                   const float* r1, const float* r2, const float* r3, Convert convert) {
  // With one value per pixel position, the rows are blended straight through. Otherwise each
  // three-value pixel of the float rows is written into a four-sample destination pixel, and its
  // fourth sample is left untouched.
  if (dstPixel == 1) {
    for (std::int32_t i = 0; i < count; ++i)
      dst[i] = convert(CubicValue(r0[i], r1[i], r2[i], r3[i], k.tPlus1, k.c2, k.c3));
    return;
  }
  for (std::int32_t x = 0; x < count; ++x)
    for (int c = 0; c < 3; ++c) {
      const std::int32_t i = 3 * x + c;
      dst[4 * x + c] = convert(CubicValue(r0[i], r1[i], r2[i], r3[i], k.tPlus1, k.c2, k.c3));
    }
}

}  // namespace

void CubicRowC1_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                   const float* xFraction, float* out) {
  CubicRow<1>(src, dstWidth, 1, colOffset, xFraction, out);
}
void CubicRowC3_8u(const std::uint8_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                   const std::int32_t* colOffset, const float* xFraction, float* out) {
  CubicRow<3>(src, dstWidth, pixelStride, colOffset, xFraction, out);
}
void CubicRowC4_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                   const float* xFraction, float* out) {
  // The four-channel row uses step 4, so each channel's neighbours are one whole pixel apart.
  CubicRow<4>(src, dstWidth, 4, colOffset, xFraction, out);
}
void CubicBlend_8u(std::uint8_t* dst, std::int32_t count, float t, const float* row0, const float* row1,
                   const float* row2, const float* row3) {
  CubicBlendRun(dst, count, 1, VerticalCoefficients(t), row0, row1, row2, row3, To8u);
}
void CubicBlend3of4_8u(std::uint8_t* dst, std::int32_t dstWidth, float t, const float* row0, const float* row1,
                       const float* row2, const float* row3) {
  CubicBlendRun(dst, dstWidth, 4, VerticalCoefficients(t), row0, row1, row2, row3, To8u);
}

void CubicRowC1_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const float* xFraction, float* out) {
  CubicRow<1>(src, dstWidth, 1, colOffset, xFraction, out);
}
void CubicRowC3_16u(const std::uint16_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                    const std::int32_t* colOffset, const float* xFraction, float* out) {
  CubicRow<3>(src, dstWidth, pixelStride, colOffset, xFraction, out);
}
void CubicRowC4_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const float* xFraction, float* out) {
  CubicRow<4>(src, dstWidth, 4, colOffset, xFraction, out);
}
void CubicBlend_16u(std::uint16_t* dst, std::int32_t count, float t, const float* row0, const float* row1,
                    const float* row2, const float* row3) {
  CubicBlendRun(dst, count, 1, VerticalCoefficients(t), row0, row1, row2, row3, To16u);
}
void CubicBlend3of4_16u(std::uint16_t* dst, std::int32_t dstWidth, float t, const float* row0, const float* row1,
                        const float* row2, const float* row3) {
  CubicBlendRun(dst, dstWidth, 4, VerticalCoefficients(t), row0, row1, row2, row3, To16u);
}

void CubicRowC1_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xFraction,
                    float* out) {
  CubicRow<1>(src, dstWidth, 1, colOffset, xFraction, out);
}
void CubicRowC3_32f(const float* src, std::int32_t dstWidth, std::int32_t pixelStride,
                    const std::int32_t* colOffset, const float* xFraction, float* out) {
  CubicRow<3>(src, dstWidth, pixelStride, colOffset, xFraction, out);
}
void CubicRowC4_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xFraction,
                    float* out) {
  CubicRow<4>(src, dstWidth, 4, colOffset, xFraction, out);
}
void CubicBlend_32f(float* dst, std::int32_t count, float t, const float* row0, const float* row1, const float* row2,
                    const float* row3) {
  CubicBlendRun(dst, count, 1, VerticalCoefficients(t), row0, row1, row2, row3, To32f);
}

// The float three-of-four pass also rounds c2 and t + 1 to floats.
void CubicBlend3of4_32f(float* dst, std::int32_t dstWidth, float t, const float* row0, const float* row1,
                        const float* row2, const float* row3) {
  RowCoefficients k = VerticalCoefficients(t);
  k.tPlus1 = static_cast<float>(k.tPlus1);
  k.c2 = static_cast<float>(k.c2);
  CubicBlendRun(dst, dstWidth, 4, k, row0, row1, row2, row3, To32f);
}
