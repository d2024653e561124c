#pragma once

#include <cstdint>

// Six-tap Lanczos kernels: each source row is filtered horizontally when it enters a six-row window,
// and each destination row combines the six rows of its window.
#define TAVIX_LANCZOS_KERNEL(name)                                                                             \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,   \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,             \
            const float* yTaps, const float* xTaps, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,  \
            float* rowBuffer3, float* rowBuffer4, float* rowBuffer5, std::int32_t roiX, std::int32_t roiY,    \
            std::int32_t srcColumnsRight, std::int32_t srcRowsBelow, std::int32_t singleStep,                 \
            std::int32_t pixelStride, std::int32_t channels)

TAVIX_LANCZOS_KERNEL(ResizeLanczosC1_8u);
TAVIX_LANCZOS_KERNEL(ResizeLanczosCn_8u);
TAVIX_LANCZOS_KERNEL(ResizeLanczosC1_16u);
TAVIX_LANCZOS_KERNEL(ResizeLanczosCn_16u);
TAVIX_LANCZOS_KERNEL(ResizeLanczosC1_32f);
TAVIX_LANCZOS_KERNEL(ResizeLanczosCn_32f);

#undef TAVIX_LANCZOS_KERNEL
