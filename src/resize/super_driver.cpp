/*
 * Validates and clips a super-sampling request and fits the destination size to the clipped
 * region. It then derives per-pass scales, area and fraction mode, and calls a row function from
 * the given table, once for an interleaved picture or once per plane. Misaligned float
 * destinations go through StagedFloatPlanes and are copied back only after the row functions
 * succeed.
 */
#include "resize/super_driver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "resize/nearest_rounding.h"
#include "resize/pixel_layout.h"
#include "resize/real_convert.h"
#include "resize/region_check.h"
#include "resize/resize_types.h"
#include "resize/staged_float_planes.h"

namespace tavix::resize {
namespace {

// Per-call parameters shared by every plane's row function; xScale and yScale are source pixels
// per destination pixel in both map modes.
struct Reduction {
  std::int32_t srcColumns;
  std::int32_t srcRows;
  std::int32_t dstWidth;
  std::int32_t dstHeight;
  double xScale;
  double yScale;
  double invArea;
  std::int32_t fractionMode;
};

std::int32_t RunPlane(const SuperRowTable& rows, const void* pRoi, void* pDst, std::int32_t srcStep,
                      std::int32_t dstStep, const Reduction& r, std::int32_t pixelStride, std::int32_t channels,
                      std::int32_t sampleType) {
  // A sample type outside 0..2 writes nothing and still reports success; otherwise it indexes the
  // table as 8u, 16u, 32f.
  if (sampleType < 0 || sampleType > 2) return kResizeOk;
  if (channels == 1)
    return rows.c1[sampleType](pRoi, pDst, srcStep, dstStep, r.srcColumns, r.srcRows, r.dstWidth, r.dstHeight,
                               r.xScale, r.yScale, r.invArea, r.fractionMode);
  if (channels == 4)
    return rows.c4[sampleType](pRoi, pDst, srcStep, dstStep, r.srcColumns, r.srcRows, r.dstWidth, r.dstHeight,
                               r.xScale, r.yScale, r.invArea, r.fractionMode);
  // Every channel count other than 1 and 4 takes the three-channel function, which alone receives
  // pixelStride.
  return rows.c3[sampleType](pRoi, pDst, srcStep, dstStep, r.srcColumns, r.srcRows, r.dstWidth, r.dstHeight,
                             r.xScale, r.yScale, r.invArea, pixelStride, r.fractionMode);
}

}  // namespace

std::int32_t RunSuperSampling(const SuperRowTable& rows, const void* pSrc, std::int32_t srcWidth,
                              std::int32_t srcHeight, std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY,
                              std::int32_t roiWidth, std::int32_t roiHeight, void* pDst, std::int32_t dstStep,
                              std::int32_t dstWidth, std::int32_t dstHeight, double xFactor, double yFactor,
                              std::int32_t pixelStride, std::int32_t channels, std::int32_t sampleType,
                              std::int32_t planar, std::int32_t mapMode) {
  // Any non-zero flag means planes; the code below tests for 1.
  planar = planar != 0 ? 1 : 0;
  const NearestRoundingScope rounding;
  const std::int32_t checked = CheckRegion(pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth,
                                                         roiHeight, pDst, dstStep, dstWidth, dstHeight, xFactor,
                                                         yFactor, channels, planar);
  if (checked != kResizeOk) return checked;
  if (!IsBuiltLayout(pixelStride, channels, sampleType, planar)) return kResizeOk;

  roiWidth = std::min(roiWidth, srcWidth - roiX);
  roiHeight = std::min(roiHeight, srcHeight - roiY);
  Reduction r{};
  // With mapMode set, the factors are destination-per-source ratios. The destination is cut to the
  // truncated scaled region, at least 1, and the scales are the reciprocals of the factors.
  if (mapMode != 0) {
    const std::int32_t t = NudgedTrunc(roiWidth * xFactor);
    if (t < dstWidth) dstWidth = std::max(t, 1);
    const std::int32_t u = NudgedTrunc(roiHeight * yFactor);
    if (u < dstHeight) dstHeight = std::max(u, 1);
    r.xScale = 1.0 / xFactor;
    r.yScale = 1.0 / yFactor;
    r.invArea = xFactor * yFactor;
  } else {
    // The destination region is never exceeded, even where the cut would come out larger than it.
    if (NudgedTrunc((roiWidth - 1) / xFactor) < dstWidth - 1)
      dstWidth = std::clamp(NudgedTrunc(roiWidth / xFactor) + 1, 1, dstWidth);
    // Same rule as for width: with roiHeight 10, yFactor 3 and dstHeight 5, 9/3 truncates to 3,
    // which is below 4, so dstHeight becomes 10/3 truncated plus 1, that is 4.
    if (NudgedTrunc((roiHeight - 1) / yFactor) < dstHeight - 1)
      dstHeight = std::clamp(NudgedTrunc(roiHeight / yFactor) + 1, 1, dstHeight);
    r.xScale = xFactor;
    r.yScale = yFactor;
    r.invArea = 1.0 / (xFactor * yFactor);
  }
  // A factor so small that its reciprocal overflows leaves no area to average.
  if (!std::isfinite(r.xScale) || !std::isfinite(r.yScale)) return kResizeBadFactor;
  r.dstWidth = dstWidth;
  r.dstHeight = dstHeight;
  // Columns read per row are what dstWidth + 1 destination pixels could reach, plus one, capped at
  // the region; dstWidth 4 with xScale 3 gives 16, capped to a roiWidth of 10.
  r.srcColumns = std::min(TruncSaturated((dstWidth + 1.0) * r.xScale) + std::int64_t{1}, std::int64_t{roiWidth});
  r.srcRows = roiHeight;
  // Bit 2 marks a fractional xScale and bit 1 a fractional yScale; xScale 2.5 with yScale 2 gives
  // 2.
  r.fractionMode = (r.xScale - std::trunc(r.xScale) != 0.0 ? 2 : 0) + (r.yScale - std::trunc(r.yScale) != 0.0 ? 1 : 0);

  const std::ptrdiff_t sampleBytes = SampleBytes(sampleType);
  const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(roiY) * srcStep;
  StagedFloatPlanes staged;
  // A planar row holds one sample per pixel; an interleaved row holds pixelStride samples per
  // pixel.
  const std::int64_t rowBytes = std::int64_t{dstWidth} * (planar == 1 ? 1 : pixelStride) * sampleBytes;
  const std::size_t extent = DestinationExtent(dstHeight, dstStep, rowBytes);
  if (planar == 1) {
    const std::int32_t planes = PlaneCount(channels);
    void* dstPlanes[4] = {};
    // All planes are staged before any is written, so a failed copy returns with every destination
    // untouched.
    for (std::int32_t p = 0; p < planes; ++p) {
      dstPlanes[p] = staged.Stage(static_cast<void* const*>(pDst)[p], sampleType, extent);
      if (dstPlanes[p] == nullptr) return kResizeNoMemory;
    }
    for (std::int32_t p = 0; p < planes; ++p) {
      const auto* plane = static_cast<const unsigned char* const*>(pSrc)[p];
      const std::int32_t status =
          RunPlane(rows, plane + rowStart + roiX * sampleBytes, dstPlanes[p], srcStep, dstStep, r, 1, 1, sampleType);
      if (status != kResizeOk) return status;
    }
    staged.Finish();
    return kResizeOk;
  }
  const auto* pRoi = static_cast<const unsigned char*>(pSrc) + rowStart + roiX * pixelStride * sampleBytes;
  void* target = staged.Stage(pDst, sampleType, extent);
  if (target == nullptr) return kResizeNoMemory;
  const std::int32_t status = RunPlane(rows, pRoi, target, srcStep, dstStep, r, pixelStride, channels, sampleType);
  // Copies go back only on success; on failure the staged destination keeps its old bytes.
  if (status == kResizeOk) staged.Finish();
  return status;
}

}  // namespace tavix::resize
