#pragma once

#include <cstdint>

namespace tavix::resize {

// The checks every resize entry makes first, in the order their statuses take precedence:
// pointers (each plane's when planar is 1), sizes, steps, the region against the picture,
// the destination size and the factors. kResizeOk when all pass.
std::int32_t CheckRegion(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                         std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                         const void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                         double xFactor, double yFactor, std::int32_t channels, std::int32_t planar);

}  // namespace tavix::resize
