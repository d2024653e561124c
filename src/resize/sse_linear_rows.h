#pragma once

#include <cstdint>

// Row helpers of the SSE-class linear kernels. 8u and 16u work in Q14 fixed point (8u ring rows hold
// the sample x 64) and equal the generic helpers exactly; 32f rounds every operation to single
// precision, four columns or elements per step where the layout allows.
namespace tavix::resize::sse {

void HorzLinearC1_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* ring);
void HorzLinearC3_8u(const std::uint8_t* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* ring);
void HorzLinearC4_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* ring);
void VertLinear_8u(std::uint8_t* dst, std::int32_t count, std::int32_t fy, const std::uint16_t* upper,
                   const std::uint16_t* lower);
void VertLinear3of4_8u(std::uint8_t* dst, std::int32_t width, std::int32_t fy, const std::uint16_t* upper,
                       const std::uint16_t* lower);

void HorzLinearC1_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                      const std::uint16_t* xWeight, std::uint16_t* ring);
void HorzLinearC3_16u(const std::uint16_t* src, std::int32_t width, std::int32_t stride,
                      const std::int32_t* colOffset, const std::uint16_t* xWeight, std::uint16_t* ring);
void HorzLinearC4_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                      const std::uint16_t* xWeight, std::uint16_t* ring);
void VertLinear_16u(std::uint16_t* dst, std::int32_t count, std::int32_t fy, const std::uint16_t* upper,
                    const std::uint16_t* lower);
void VertLinear3of4_16u(std::uint16_t* dst, std::int32_t width, std::int32_t fy, const std::uint16_t* upper,
                        const std::uint16_t* lower);

// The column weights, the ring rows and HorzLinearC1_32f's ring row must start on 16-byte boundaries.
void HorzLinearC1_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xWeight,
                      float* ring);
void HorzLinearC3_32f(const float* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                      const float* xWeight, float* ring);
void HorzLinearC4_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xWeight,
                      float* ring);
void VertLinear_32f(float* dst, std::int32_t count, float fy, const float* upper, const float* lower);
void VertLinear3of4_32f(float* dst, std::int32_t width, float fy, const float* upper, const float* lower);

}  // namespace tavix::resize::sse
