/*
 * Exposes ResizeGeneric, which passes its arguments unchanged to RouteResizeEntry along with
 * ResizeEngine and ResizeSuperSampling, so its status is whatever that router returns.
 */
#include "resize/entry_route.h"
#include "resize/resize.h"
#include "resize/resize_engine.h"
#include "resize/super_sampling.h"

std::int32_t ResizeGeneric(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                           std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                           double yFactor, std::int32_t interpolation) {
  return tavix::resize::RouteResizeEntry(ResizeEngine, ResizeSuperSampling, pSrc, srcSize, srcStep, srcRoi, pDst,
                                         dstStep, dstRoiSize, xFactor, yFactor, interpolation);
}
