#pragma once

#include <cstdint>

// The SSE-class variant's super-sampling: the shared driver and row pass (super_driver.h,
// super_pass.h) with the AccumulateRows* summers. Arguments as the generic ResizeSuperSampling.
namespace tavix::resize::sse {

std::int32_t ResizeSuperSampling(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                 std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth,
                                 std::int32_t roiHeight, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                                 std::int32_t dstHeight, double xFactor, double yFactor, std::int32_t channels,
                                 std::int32_t layout, std::int32_t sampleType, std::int32_t planar,
                                 std::int32_t factorMode);

}  // namespace tavix::resize::sse
