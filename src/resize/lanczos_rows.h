/*
 * Declares the Lanczos row functions for each sample type. The policies in lanczos_kernels.cpp
 * name them, and the walk in lanczos_walk.h calls them. Each type has three horizontal passes that
 * differ only in channel count and column stride, plus two blends. One blend writes count
 * consecutive samples; the other writes three samples of every four. Horizontal passes always
 * produce float rows, whatever the sample type, and the blends read those rows six at a time.
 */
#pragma once

#include <cstdint>

// Row functions of the Lanczos kernels. The horizontal passes filter one source row with six taps per
// destination column, reading the image's first or last column for taps beyond it (roiX and
// srcColumnsRight = srcWidth - roiX say where the image ends); the blends combine six filtered rows.

void LanczosRowC1_8u(const std::uint8_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                     std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight);
// Only the three-channel pass takes pixelStride, because three-channel pixels may sit three or
// four samples apart; colOffset is divided by this stride to find each column.
void LanczosRowC3_8u(const std::uint8_t* src, std::int32_t pixelStride, const std::int32_t* colOffset,
                     const float* xTaps, float* out, std::int32_t dstWidth, std::int32_t roiX,
                     std::int32_t srcColumnsRight);
void LanczosRowC4_8u(const std::uint8_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                     std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight);
// count is a number of samples, not pixels, and taps points to the six vertical weights of one
// destination row.
void LanczosBlend_8u(std::uint8_t* dst, std::int32_t count, const float* taps, const float* const rows[6]);
// dstWidth counts pixels. The blend reads 3 * dstWidth floats from each row and writes the first
// three samples of each four-sample destination pixel.
void LanczosBlend3of4_8u(std::uint8_t* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6]);

void LanczosRowC1_16u(const std::uint16_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight);
void LanczosRowC3_16u(const std::uint16_t* src, std::int32_t pixelStride, const std::int32_t* colOffset,
                      const float* xTaps, float* out, std::int32_t dstWidth, std::int32_t roiX,
                      std::int32_t srcColumnsRight);
void LanczosRowC4_16u(const std::uint16_t* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight);
void LanczosBlend_16u(std::uint16_t* dst, std::int32_t count, const float* taps, const float* const rows[6]);
void LanczosBlend3of4_16u(std::uint16_t* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6]);

void LanczosRowC1_32f(const float* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight);
void LanczosRowC3_32f(const float* src, std::int32_t pixelStride, const std::int32_t* colOffset,
                      const float* xTaps, float* out, std::int32_t dstWidth, std::int32_t roiX,
                      std::int32_t srcColumnsRight);
void LanczosRowC4_32f(const float* src, const std::int32_t* colOffset, const float* xTaps, float* out,
                      std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcColumnsRight);
void LanczosBlend_32f(float* dst, std::int32_t count, const float* taps, const float* const rows[6]);
void LanczosBlend3of4_32f(float* dst, std::int32_t dstWidth, const float* taps, const float* const rows[6]);
