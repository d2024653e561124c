#pragma once

#include <cstdint>

#include "resize/resize_types.h"

// The SSE-class variant of the resize function: slot 2 of ResizeVariantTable.
namespace tavix::resize::sse {

// Also known as ResizeSse, the dispatcher's name for its slot-2 entry. Packed three-channel 8-bit
// pixels; interpolation 8 with neither factor above 1.0 goes to ResizeSuperSampling, the rest to
// ResizeEngine.
std::int32_t ResizeEntrySse(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                            std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                            double yFactor, std::int32_t interpolation);

// The shared engine (engine_core.h) with this variant's kernels and Lanczos weights. channels is the
// elements per source pixel, layout 1, 3 or 4 (the generic engine's pixelStride and channels).
std::int32_t ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                          std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                          void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                          double xFactor, double yFactor, double xShift, double yShift, std::int32_t channels,
                          std::int32_t layout, std::int32_t sampleType, std::int32_t planar,
                          std::int32_t interpolation, std::int32_t factorMode);

}  // namespace tavix::resize::sse
