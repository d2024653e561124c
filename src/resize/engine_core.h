#pragma once

#include <cstdint>

#include "resize/kernel_types.h"

namespace tavix::resize {

// The engine every resize variant shares: argument checks, downgrades of small pictures, clipping,
// mapping of destination pixels to source positions, the offset, weight and coefficient tables, the
// ring rows and the choice of kernel. A variant plugs in with its own row arithmetic only:
//  - a 9 x 3 kernel table, rows and columns as ResizeKernelTable's, whose kernels are usually the
//    shared row walks (linear_walk.h, cubic_walk.h, lanczos_walk.h) instantiated with the variant's
//    row-helper policy;
//  - the builder of the six Lanczos weights per position from the fractions.
// Its super-sampling path plugs into super_driver.h the same way (its own whole-row summers in
// SuperPass, super_pass.h); its entry is RouteResizeEntry (entry_route.h) over its engine and driver,
// and its slot in ResizeVariantTable makes it reachable.
struct EngineVariant {
  const ResizeKernelEntry (*kernels)[kKernelColumns];
  void (*buildLanczosWeights)(const float* fractions, std::int32_t count, float* weights);
  // Nearest neighbour in factor mode 0 cuts the destination to the scaled region whenever that is
  // shorter (the SSE-class variants), rather than only when it is shorter by two or more (generic).
  bool nearestCutsWhenShorter = false;
};

// The engine's arguments, in the order of ResizeEngine.
std::int32_t RunResizeEngine(const EngineVariant& variant, const void* pSrc, std::int32_t srcWidth,
                             std::int32_t srcHeight, std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY,
                             std::int32_t roiWidth, std::int32_t roiHeight, void* pDst, std::int32_t dstStep,
                             std::int32_t dstWidth, std::int32_t dstHeight, double xFactor, double yFactor,
                             double xShift, double yShift, std::int32_t pixelStride, std::int32_t channels,
                             std::int32_t sampleType, std::int32_t planar, std::int32_t interpolation,
                             std::int32_t mapMode);

}  // namespace tavix::resize
