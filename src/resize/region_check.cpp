/*
 * Validates resize arguments in a fixed order and returns the status of the first check that
 * fails, so a call with several bad arguments reports the earliest one.
 */
#include "resize/region_check.h"

#include "resize/pixel_layout.h"
#include "resize/resize_types.h"

namespace tavix::resize {

std::int32_t CheckRegion(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                         std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                         const void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                         double xFactor, double yFactor, std::int32_t channels, std::int32_t planar) {
  if (pSrc == nullptr || pDst == nullptr) return kResizeNullPointer;
  if (planar == 1) {
    const std::int32_t planes = PlaneCount(channels);
    // When planar is 1, pSrc and pDst are read as arrays of plane pointers, and each plane pointer
    // must be non-null.
    for (std::int32_t p = 0; p < planes; ++p)
      if (static_cast<const void* const*>(pSrc)[p] == nullptr || static_cast<const void* const*>(pDst)[p] == nullptr)
        return kResizeNullPointer;
  }
  if (srcWidth <= 0 || srcHeight <= 0) return kResizeBadSize;
  if (srcStep <= 0 || dstStep <= 0) return kResizeBadStep;
  if (roiX < 0 || roiY < 0 || roiWidth <= 0 || roiHeight <= 0) return kResizeBadSize;
  // Only the region's start is tested against the picture here.
  if (roiX >= srcWidth || roiY >= srcHeight) return kResizeRoiOutside;
  if (dstWidth <= 0 || dstHeight <= 0) return kResizeBadSize;
  // Written as negations so NaN factors fail too.
  if (!(xFactor > 0.0) || !(yFactor > 0.0)) return kResizeBadFactor;
  return kResizeOk;
}

}  // namespace tavix::resize
