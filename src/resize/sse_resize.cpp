/*
 * Builds the SSE-class resize entry points by handing this variant's pieces to shared code.
 * ResizeEngine pairs RunResizeEngine with this variant's kernel table and Lanczos weight builder.
 * ResizeEntrySse gives RouteResizeEntry both ResizeEngine and ResizeSuperSampling to choose
 * between.
 */
#include "resize/sse_resize.h"

#include "resize/engine_core.h"
#include "resize/entry_route.h"
#include "resize/sse_buffers.h"
#include "resize/sse_kernels.h"
#include "resize/sse_super_sampling.h"

namespace tavix::resize::sse {

std::int32_t ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                          std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                          void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                          double xFactor, double yFactor, double xShift, double yShift, std::int32_t channels,
                          std::int32_t layout, std::int32_t sampleType, std::int32_t planar,
                          std::int32_t interpolation, std::int32_t factorMode) {
  // Static and constexpr, so the variant record is fixed at compile time and no setup runs per
  // call; every argument then passes through unchanged.
  static constexpr EngineVariant kSse{ResizeKernelTable, BuildLanczosWeights, true};
  return RunResizeEngine(kSse, pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst, dstStep,
                         dstWidth, dstHeight, xFactor, yFactor, xShift, yShift, channels, layout, sampleType, planar,
                         interpolation, factorMode);
}

std::int32_t ResizeEntrySse(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                            std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                            double yFactor, std::int32_t interpolation) {
  // Neither function is called here; both go to RouteResizeEntry as arguments, together with the
  // caller's values.
  return RouteResizeEntry(ResizeEngine, ResizeSuperSampling, pSrc, srcSize, srcStep, srcRoi, pDst, dstStep,
                          dstRoiSize, xFactor, yFactor, interpolation);
}

}  // namespace tavix::resize::sse
