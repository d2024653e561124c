#pragma once

#include <cstdint>

// Linear kernels: a horizontal pass per source row into a row buffer, then a vertical blend of the
// upper and lower buffered rows per destination row.
#define TAVIX_LINEAR_KERNEL(name)                                                                              \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,   \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,             \
            const void* yWeight, const void* xWeight, void* rowBuffer0, void* rowBuffer1, std::int32_t pixelStride, \
            std::int32_t channels)

TAVIX_LINEAR_KERNEL(ResizeLinearC1_8u);
TAVIX_LINEAR_KERNEL(ResizeLinearCn_8u);
TAVIX_LINEAR_KERNEL(ResizeLinearC1_16u);
TAVIX_LINEAR_KERNEL(ResizeLinearCn_16u);
TAVIX_LINEAR_KERNEL(ResizeLinearC1_32f);
TAVIX_LINEAR_KERNEL(ResizeLinearCn_32f);

#undef TAVIX_LINEAR_KERNEL
