/*
 * Supplies the generic variant of the resize engine: it binds the generic kernel table and the
 * Lanczos tap builder into one variant description and hands every argument to the shared engine
 * driver.
 */
#include "resize/resize_engine.h"

#include "resize/engine_core.h"
#include "resize/kernel_table.h"
#include "resize/lanczos_table.h"

std::int32_t ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                          std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                          void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                          double xFactor, double yFactor, double xShift, double yShift, std::int32_t pixelStride,
                          std::int32_t channels, std::int32_t sampleType, std::int32_t planar,
                          std::int32_t interpolation, std::int32_t mapMode) {
  // Static constexpr, so the variant pair is fixed at compile time and no per-call setup happens.
  static constexpr tavix::resize::EngineVariant kGeneric{ResizeKernelTable, BuildLanczosTaps};
  // Arguments pass through unchanged; checking, clipping and table building all happen inside the
  // driver.
  return tavix::resize::RunResizeEngine(kGeneric, pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth,
                                        roiHeight, pDst, dstStep, dstWidth, dstHeight, xFactor, yFactor, xShift,
                                        yShift, pixelStride, channels, sampleType, planar, interpolation, mapMode);
}
