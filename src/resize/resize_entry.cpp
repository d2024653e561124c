#include "resize/resize.h"
#include "resize/resize_engine.h"
#include "resize/super_sampling.h"

std::int32_t ResizeGeneric(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                           std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                           double yFactor, std::int32_t interpolation) {
  // A factor that is not a number fails both comparisons and so counts as above 1.0.
  if (interpolation == kInterSuper && xFactor <= 1.0 && yFactor <= 1.0) {
    return ResizeSuperSampling(pSrc, srcSize.width, srcSize.height, srcStep, srcRoi.x, srcRoi.y, srcRoi.width,
                               srcRoi.height, pDst, dstStep, dstRoiSize.width, dstRoiSize.height, xFactor, yFactor,
                               3, 3, kSample8u, 0, 1);
  }
  return ResizeEngine(pSrc, srcSize.width, srcSize.height, srcStep, srcRoi.x, srcRoi.y, srcRoi.width, srcRoi.height,
                      pDst, dstStep, dstRoiSize.width, dstRoiSize.height, xFactor, yFactor, 0.0, 0.0, 3, 3,
                      kSample8u, 0, interpolation, 1);
}
