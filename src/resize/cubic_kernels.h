#pragma once

#include <cstdint>

// Cubic kernels: a horizontal cubic per source row into a float buffer, then a vertical cubic over a
// sliding window of four buffered rows per destination row.
#define TAVIX_CUBIC_KERNEL(name)                                                                              \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,  \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,            \
            const float* yFraction, const float* xFraction, float* rowBuffer0, float* rowBuffer1,            \
            float* rowBuffer2, float* rowBuffer3, std::int32_t pixelStride, std::int32_t channels)

TAVIX_CUBIC_KERNEL(ResizeCubicC1_8u);
TAVIX_CUBIC_KERNEL(ResizeCubicCn_8u);
TAVIX_CUBIC_KERNEL(ResizeCubicC1_16u);
TAVIX_CUBIC_KERNEL(ResizeCubicCn_16u);
TAVIX_CUBIC_KERNEL(ResizeCubicC1_32f);
TAVIX_CUBIC_KERNEL(ResizeCubicCn_32f);

#undef TAVIX_CUBIC_KERNEL
