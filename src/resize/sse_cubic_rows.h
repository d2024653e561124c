#pragma once

#include <cstdint>

// Row helpers of the SSE-class cubic kernels: the Newton-form cubic through four taps, in single
// precision. Each helper hands the first n - n mod 4 elements to its vector body (four per step in
// packed SSE, MMX for 8u and 16u unpacking and packing) and finishes the rest in scalar code. The two
// parts round differently on purpose: the vector part's 8u and 16u conversions add 1e-5 and round to
// nearest, the scalar part adds 1e-7 and truncates. Fractions and ring rows start on 16-byte
// boundaries.
namespace tavix::resize::sse {

void HorzCubicC1_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                    const float* xFraction, float* ring);
void HorzCubicC3_8u(const std::uint8_t* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                    const float* xFraction, float* ring);
void HorzCubicC4_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                    const float* xFraction, float* ring);
void VertCubic_8u(std::uint8_t* dst, std::int32_t count, float t, const float* r0, const float* r1, const float* r2,
                  const float* r3);
void VertCubic3of4_8u(std::uint8_t* dst, std::int32_t width, float t, const float* r0, const float* r1,
                      const float* r2, const float* r3);

void HorzCubicC1_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const float* xFraction, float* ring);
void HorzCubicC3_16u(const std::uint16_t* src, std::int32_t width, std::int32_t stride,
                     const std::int32_t* colOffset, const float* xFraction, float* ring);
void HorzCubicC4_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const float* xFraction, float* ring);
void VertCubic_16u(std::uint16_t* dst, std::int32_t count, float t, const float* r0, const float* r1,
                   const float* r2, const float* r3);
void VertCubic3of4_16u(std::uint16_t* dst, std::int32_t width, float t, const float* r0, const float* r1,
                       const float* r2, const float* r3);

void HorzCubicC1_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xFraction,
                     float* ring);
void HorzCubicC3_32f(const float* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                     const float* xFraction, float* ring);
void HorzCubicC4_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xFraction,
                     float* ring);
void VertCubic_32f(float* dst, std::int32_t count, float t, const float* r0, const float* r1, const float* r2,
                   const float* r3);
void VertCubic3of4_32f(float* dst, std::int32_t width, float t, const float* r0, const float* r1, const float* r2,
                       const float* r3);

}  // namespace tavix::resize::sse
