#pragma once

#include <cstdint>

#include "resize/resize_types.h"

namespace tavix::resize {

// The routing every variant's entry makes for packed three-channel 8-bit pixels: interpolation 8 with
// neither factor above 1.0 goes to the variant's super-sampling driver, everything else to its engine.
template <typename Engine, typename Super>
std::int32_t RouteResizeEntry(Engine engine, Super super, const std::uint8_t* pSrc, ImageSize srcSize,
                              std::int32_t srcStep, ImageRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                              ImageSize dstRoiSize, double xFactor, double yFactor, std::int32_t interpolation) {
  // A factor that is not a number fails both comparisons and so counts as above 1.0.
  if (interpolation == kInterSuper && xFactor <= 1.0 && yFactor <= 1.0) {
    return super(pSrc, srcSize.width, srcSize.height, srcStep, srcRoi.x, srcRoi.y, srcRoi.width, srcRoi.height, pDst,
                 dstStep, dstRoiSize.width, dstRoiSize.height, xFactor, yFactor, 3, 3, kSample8u, 0, 1);
  }
  return engine(pSrc, srcSize.width, srcSize.height, srcStep, srcRoi.x, srcRoi.y, srcRoi.width, srcRoi.height, pDst,
                dstStep, dstRoiSize.width, dstRoiSize.height, xFactor, yFactor, 0.0, 0.0, 3, 3, kSample8u, 0,
                interpolation, 1);
}

}  // namespace tavix::resize
