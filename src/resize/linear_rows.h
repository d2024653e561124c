#pragma once

#include <cstdint>

// Row functions of the linear kernels. The horizontal passes turn one source row into one value per
// destination column and channel (8u: sample x 64; 16u: sample; 32f: float); the blends mix an upper
// and a lower buffered row with one row weight into a destination row.

void LinearRowC1_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const std::uint16_t* xWeight, std::uint16_t* out);
void LinearRowC3_8u(const std::uint8_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                    const std::int32_t* colOffset, const std::uint16_t* xWeight, std::uint16_t* out);
void LinearRowC4_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const std::uint16_t* xWeight, std::uint16_t* out);
void LinearBlend_8u(std::uint8_t* dst, std::int32_t count, std::uint16_t weight, const std::uint16_t* upper,
                    const std::uint16_t* lower);
void LinearBlend3of4_8u(std::uint8_t* dst, std::int32_t dstWidth, std::uint16_t weight, const std::uint16_t* upper,
                        const std::uint16_t* lower);

void LinearRowC1_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* out);
void LinearRowC3_16u(const std::uint16_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                     const std::int32_t* colOffset, const std::uint16_t* xWeight, std::uint16_t* out);
void LinearRowC4_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* out);
void LinearBlend_16u(std::uint16_t* dst, std::int32_t count, std::uint16_t weight, const std::uint16_t* upper,
                     const std::uint16_t* lower);
void LinearBlend3of4_16u(std::uint16_t* dst, std::int32_t dstWidth, std::uint16_t weight,
                         const std::uint16_t* upper, const std::uint16_t* lower);

void LinearRowC1_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xWeight,
                     float* out);
void LinearRowC3_32f(const float* src, std::int32_t dstWidth, std::int32_t pixelStride,
                     const std::int32_t* colOffset, const float* xWeight, float* out);
void LinearRowC4_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xWeight,
                     float* out);
void LinearBlend_32f(float* dst, std::int32_t count, float weight, const float* upper, const float* lower);
void LinearBlend3of4_32f(float* dst, std::int32_t dstWidth, float weight, const float* upper, const float* lower);

namespace tavix::resize {

// True when every column copies its own source column unblended (pair (16384, 0), or (0, 16384) on
// the column to its left), so an 8-bit horizontal pass is the samples times 64.
bool LinearColumnsAreIdentity(std::int32_t dstWidth, std::int32_t pixelStep, const std::int32_t* colOffset,
                              const std::uint16_t* xWeight);

// Destination row from two 8-bit source rows on identity columns: the same bytes as the horizontal
// pass (sample x 64) followed by LinearBlend_8u with this weight.
void LinearBlendBytes_8u(std::uint8_t* dst, std::int32_t count, std::uint16_t weight, const std::uint8_t* upper,
                         const std::uint8_t* lower);

// Two such destination rows from the same pair of source rows; the rows must not overlap.
void LinearBlendBytesPair_8u(std::uint8_t* dst0, std::uint8_t* dst1, std::int32_t count, std::uint16_t weight0,
                             std::uint16_t weight1, const std::uint8_t* upper, const std::uint8_t* lower);

}  // namespace tavix::resize
