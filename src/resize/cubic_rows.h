/*
 * Declares the per-row cubic routines that the cubic kernel policies call, in three families by
 * sample type. It also defines CubicValue, the shared evaluation of the cubic through four equally
 * spaced samples.
 */
#pragma once

#include <cstdint>

// Row functions of the cubic kernels: four-point Lagrange cubics along a source row into a float
// buffer, and down four buffered rows into a destination row.

void CubicRowC1_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                   const float* xFraction, float* out);
// pixelStride is the distance in samples between neighbouring pixels, so three-channel rows may be
// packed or padded.
void CubicRowC3_8u(const std::uint8_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                   const std::int32_t* colOffset, const float* xFraction, float* out);
void CubicRowC4_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                   const float* xFraction, float* out);
// count is a number of values, not pixels: the kernels pass dstWidth for one channel and dstWidth
// times the channel count for packed rows.
void CubicBlend_8u(std::uint8_t* dst, std::int32_t count, float t, const float* row0, const float* row1,
                   const float* row2, const float* row3);
// Writes dstWidth pixels of four samples each, from float rows that hold three values per pixel.
void CubicBlend3of4_8u(std::uint8_t* dst, std::int32_t dstWidth, float t, const float* row0, const float* row1,
                       const float* row2, const float* row3);

void CubicRowC1_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const float* xFraction, float* out);
void CubicRowC3_16u(const std::uint16_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                    const std::int32_t* colOffset, const float* xFraction, float* out);
void CubicRowC4_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const float* xFraction, float* out);
void CubicBlend_16u(std::uint16_t* dst, std::int32_t count, float t, const float* row0, const float* row1,
                    const float* row2, const float* row3);
void CubicBlend3of4_16u(std::uint16_t* dst, std::int32_t dstWidth, float t, const float* row0, const float* row1,
                        const float* row2, const float* row3);

void CubicRowC1_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xFraction,
                    float* out);
void CubicRowC3_32f(const float* src, std::int32_t dstWidth, std::int32_t pixelStride,
                    const std::int32_t* colOffset, const float* xFraction, float* out);
void CubicRowC4_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xFraction,
                    float* out);
void CubicBlend_32f(float* dst, std::int32_t count, float t, const float* row0, const float* row1, const float* row2,
                    const float* row3);
void CubicBlend3of4_32f(float* dst, std::int32_t dstWidth, float t, const float* row0, const float* row1,
                        const float* row2, const float* row3);

namespace tavix::resize {

// Newton's forward-difference form of the cubic through f0..f3 at positions -1..2, with
// tPlus1 = t + 1, c2 = t(t + 1)/2 and c3 = c2(t - 1)/3.
inline double CubicValue(double f0, double f1, double f2, double f3, double tPlus1, double c2, double c3) {
  // d1, d2 and d3 are the first, second and third forward differences. The result is f0 + (t +
  // 1)d1 + c2 d2 + c3 d3, Newton's form with nodes at -1, 0, 1 and 2. For example, samples 0, 10,
  // 20 and 30 give d1 = 10 and d2 = d3 = 0, so at t = 0.5 the value is 1.5 * 10 = 15.
  const double d1 = f1 - f0;
  const double d2 = (f2 - f1) - d1;
  const double d3 = ((f1 - 2.0 * f2) + f3) - d2;
  return tPlus1 * d1 + ((f0 + c3 * d3) + c2 * d2);
}

}  // namespace tavix::resize
