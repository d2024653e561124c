/*
 * Resizes one region of an image with nearest, linear, cubic or Lanczos interpolation, sharing all
 * setup across variants and leaving only the row arithmetic to the EngineVariant. RunResizeEngine
 * checks the arguments, lowers the interpolation kind for tiny sources, clips the region and the
 * destination lengths, and places each axis in an AxisMap. From each AxisMap it builds per-row and
 * per-column source offsets plus fractions or weights. All tables and ring buffers are held in one
 * ScratchBlocks and passed by pointer. The kernel is picked from the variant's table by kind,
 * layout and sample type, then called once per plane on a staged destination.
 */
#include "resize/engine_core.h"

#include <algorithm>
#include <cstddef>

#include "resize/aligned_alloc.h"
#include "resize/axis_tables.h"
#include "resize/nearest_rounding.h"
#include "resize/pixel_layout.h"
#include "resize/real_convert.h"
#include "resize/region_check.h"
#include "resize/resize_types.h"
#include "resize/scratch_blocks.h"
#include "resize/staged_float_planes.h"

namespace tavix::resize {
namespace {

std::int32_t CheckArguments(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                            std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                            const void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                            double xFactor, double yFactor, std::int32_t channels, std::int32_t planar,
                            std::int32_t interpolation) {
  // Region and factor checks come first; only their success lets the interpolation code be tested.
  const std::int32_t status = CheckRegion(pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst,
                                          dstStep, dstWidth, dstHeight, xFactor, yFactor, channels, planar);
  if (status != kResizeOk) return status;
  // Super-sampling is not accepted here; entry routing sends it to a separate driver.
  if (interpolation != kInterNearest && interpolation != kInterLinear && interpolation != kInterCubic &&
      interpolation != kInterLanczos)
    return kResizeBadInterpolation;
  return kResizeOk;
}

// Small pictures lower the kind: Lanczos needs 6 pixels each way, cubic 4, linear 2.
std::int32_t DowngradedKind(std::int32_t kind, std::int32_t srcWidth, std::int32_t srcHeight) {
  // The shorter side decides for both axes, so a 100 x 3 picture asked for Lanczos falls through
  // to linear.
  const std::int32_t shorter = std::min(srcWidth, srcHeight);
  // The tests run in order, so one call can drop several levels: a shorter side of 1 turns Lanczos
  // into cubic, then linear, then nearest.
  if (kind == kInterLanczos && shorter < 6) kind = kInterCubic;
  if (kind == kInterCubic && shorter < 4) kind = kInterLinear;
  if (kind != kInterNearest && shorter < 2) kind = kInterNearest;
  return kind;
}

// Destination length after clipping to the scaled region; never enlarged, never below 1.
std::int32_t ClippedLength(const EngineVariant& variant, std::int32_t dstLength, std::int32_t regionLength,
                           double factor, bool nearest, bool factorIsSourcePerDestination) {
  if (!factorIsSourcePerDestination) {
    // Mode 1: the destination length is region times factor. With region 100 and factor 0.5, t is
    // 50, so a requested 80 becomes 50 and a requested 40 stays 40.
    const std::int32_t t = NudgedTrunc(regionLength * factor);
    return t < dstLength ? std::max(t, 1) : dstLength;
  }
  // Mode 0 divides by the source-per-destination factor; interpolating kinds map the last
  // destination pixel onto the last source pixel, hence regionLength - 1.
  const std::int32_t t = NudgedTrunc((nearest ? regionLength : regionLength - 1) / factor);
  if (nearest && variant.nearestCutsWhenShorter) return t < dstLength ? std::max(t, 1) : dstLength;
  // For interpolating kinds, t counts gaps, so t + 1 pixels fit: with t = 49 and a requested 80,
  // 49 < 79 gives 50. A t of dstLength - 1 or more keeps the requested length.
  if (t < dstLength - 1) return std::max(nearest ? t : t + 1, 1);
  return dstLength;
}

// Start and step of the source positions along one axis.
void PlaceAxis(AxisMap& map, double factor, double shift, bool nearest, bool factorIsSourcePerDestination) {
  if (factorIsSourcePerDestination) {
    map.step = factor;
    // Nearest samples the centre of each destination cell: factor 2 starts at 1.0, then 3.0, 5.0.
    map.start = (nearest ? 0.5 * factor : 0.0) + shift;
    return;
  }
  if (nearest) {
    // Mode 1 factors are destination per source, so the step is their inverse: factor 2 gives step
    // 0.5, start 0.25 plus the shift.
    map.step = 1.0 / factor;
    map.start = 0.5 / factor + shift;
    return;
  }
  const double scaled = map.regionLength * factor;
  // Linear-type kinds stretch the region end to end: region 100 at factor 2 gives step 99/199. A
  // scaled length of 1 or less collapses to step 0, so every destination pixel reads the start.
  map.step = scaled > 1.0 ? (map.regionLength - 1) / (scaled - 1.0) : 0.0;
  map.start = shift;
}

// Row of the variant's kernel table: even rows 0, 2, 4 and 6 serve packed multi-channel Lanczos,
// cubic, linear and nearest. The odd row after each serves planar or single-channel data, and row
// 8 serves packed four-channel nearest.
std::int32_t KernelRow(std::int32_t kind, std::int32_t channels, std::int32_t planar) {
  const std::int32_t base = kind == kInterLanczos ? 0 : kind == kInterCubic ? 2 : kind == kInterLinear ? 4 : 6;
  if (planar == 1 || channels == 1) return base + 1;
  if (kind == kInterNearest && channels == 4) return 8;
  return base;
}

// Element count of one row buffer, or -1 when it does not fit the allocators' 32-bit counts.
std::int64_t RowBufferLength(std::int32_t dstWidth, std::int32_t channels, std::int32_t planar) {
  const std::int64_t w = dstWidth;
  // Each row buffer adds a four-pixel margin: dstWidth 100 with three packed channels needs 312
  // elements.
  const std::int64_t n = (planar == 1 || channels == 1) ? w + 4 : channels == 3 ? 3 * w + 12 : 4 * w + 16;
  return n > INT32_MAX ? -1 : n;
}

struct Planes {
  const unsigned char* src[4];
  unsigned char* dst[4];
  int count;
};

}  // namespace

std::int32_t RunResizeEngine(const EngineVariant& variant, const void* pSrc, std::int32_t srcWidth,
                             std::int32_t srcHeight, std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY,
                             std::int32_t roiWidth, std::int32_t roiHeight, void* pDst, std::int32_t dstStep,
                             std::int32_t dstWidth, std::int32_t dstHeight, double xFactor, double yFactor,
                             double xShift, double yShift, std::int32_t pixelStride, std::int32_t channels,
                             std::int32_t sampleType, std::int32_t planar, std::int32_t interpolation,
                             std::int32_t mapMode) {
  // Any non-zero flag means planes; the code below tests for 1.
  planar = planar != 0 ? 1 : 0;
  // Held until return, so its effect covers the whole call.
  const NearestRoundingScope rounding;
  const std::int32_t status =
      CheckArguments(pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst, dstStep, dstWidth,
                     dstHeight, xFactor, yFactor, channels, planar, interpolation);
  if (status != kResizeOk) return status;
  // Layouts outside the built set return success without touching the destination.
  if (!IsBuiltLayout(pixelStride, channels, sampleType, planar)) return kResizeOk;

  const std::int32_t sampleBytes = SampleBytes(sampleType);
  const std::int32_t srcStepSamples = srcStep / sampleBytes;
  const std::int32_t dstStepSamples = dstStep / sampleBytes;
  // Column offsets count samples, so a packed pixel advances by pixelStride and a plane or single
  // channel by 1.
  const std::int32_t columnScale = (planar == 1 || channels == 1) ? 1 : pixelStride;
  // Offsets are signed 32-bit sample counts reaching from two pixels before the region to the image's end.
  if (static_cast<std::int64_t>(srcHeight - roiY + 2) * srcStepSamples > INT32_MAX ||
      static_cast<std::int64_t>(srcWidth - roiX + 2) * columnScale > INT32_MAX)
    return kResizeBadSize;

  // Downgrading looks at the whole image, not the region.
  const std::int32_t kind = DowngradedKind(interpolation, srcWidth, srcHeight);
  const bool nearest = kind == kInterNearest;
  // mapMode 0 means factors give source pixels per destination pixel; any other value gives the
  // inverse.
  const bool sourcePerDestination = mapMode == 0;
  // The region is cut to the image before it drives the destination lengths and the axis maps.
  roiWidth = std::min(roiWidth, srcWidth - roiX);
  roiHeight = std::min(roiHeight, srcHeight - roiY);
  dstWidth = ClippedLength(variant, dstWidth, roiWidth, xFactor, nearest, sourcePerDestination);
  dstHeight = ClippedLength(variant, dstHeight, roiHeight, yFactor, nearest, sourcePerDestination);

  // Same field order in both maps: start, step, region length, region origin, image length, and
  // the sample distance between neighbours.
  AxisMap columns{0.0, 0.0, roiWidth, roiX, srcWidth, columnScale};
  AxisMap rows{0.0, 0.0, roiHeight, roiY, srcHeight, srcStepSamples};
  PlaceAxis(columns, xFactor, xShift, nearest, sourcePerDestination);
  PlaceAxis(rows, yFactor, yShift, nearest, sourcePerDestination);
  // Set when successive destination rows advance less than a whole source row. The two modes
  // express factors inversely, hence the opposite comparisons. Only the Lanczos kernel receives
  // it.
  const std::int32_t singleStep = sourcePerDestination ? (yFactor < 1.0) : (yFactor >= 1.0);

  const std::int64_t bufferLength = RowBufferLength(dstWidth, channels, planar);
  // Lanczos keeps six weights per position, so six times the longer side must also fit a 32-bit
  // count.
  if (bufferLength < 0 || 6 * static_cast<std::int64_t>(std::max(dstWidth, dstHeight)) > INT32_MAX)
    return kResizeNoMemory;

  ScratchBlocks scratch;
  std::int32_t* rowOffset = scratch.Keep(AlignedAlloc32s(dstHeight));
  std::int32_t* colOffset = scratch.Keep(AlignedAlloc32s(dstWidth));
  if (rowOffset == nullptr || colOffset == nullptr) return kResizeNoMemory;

  // Integer samples blend in 16-bit fixed point with 16-bit tables and buffers; 32-bit float
  // samples use float tables.
  const bool integerLinear = kind == kInterLinear && sampleType != kSample32f;
  void* rowTable = nullptr;
  void* columnTable = nullptr;
  float* rowFractions = nullptr;
  float* columnFractions = nullptr;
  switch (kind) {
    case kInterNearest:
      BuildNearestAxis(rows, dstHeight, rowOffset);
      BuildNearestAxis(columns, dstWidth, colOffset);
      break;
    case kInterLinear:
      if (integerLinear) {
        auto* y = scratch.Keep(AlignedAlloc16u(dstHeight));
        // The 16-bit column table holds two entries per destination column.
        auto* x = scratch.Keep(AlignedAlloc16u(2 * dstWidth));
        if (y == nullptr || x == nullptr) return kResizeNoMemory;
        BuildLinearAxis(rows, dstHeight, false, rowOffset, y);
        BuildLinearAxis(columns, dstWidth, true, colOffset, x);
        rowTable = y;
        columnTable = x;
      } else {
        auto* y = scratch.Keep(AlignedAlloc32f(dstHeight));
        auto* x = scratch.Keep(AlignedAlloc32f(dstWidth));
        if (y == nullptr || x == nullptr) return kResizeNoMemory;
        BuildLinearAxis(rows, dstHeight, rowOffset, y);
        BuildLinearAxis(columns, dstWidth, colOffset, x);
        rowTable = y;
        columnTable = x;
      }
      break;
    default:
      // Cubic and Lanczos share offsets plus one fraction per position; Lanczos turns fractions
      // into weights below.
      rowFractions = scratch.Keep(AlignedAlloc32f(dstHeight));
      columnFractions = scratch.Keep(AlignedAlloc32f(dstWidth));
      if (rowFractions == nullptr || columnFractions == nullptr) return kResizeNoMemory;
      if (kind == kInterCubic) {
        BuildCubicAxis(rows, dstHeight, rowOffset, rowFractions);
        BuildCubicAxis(columns, dstWidth, colOffset, columnFractions);
      } else {
        BuildLanczosAxis(rows, dstHeight, rowOffset, rowFractions);
        BuildLanczosAxis(columns, dstWidth, colOffset, columnFractions);
      }
      break;
  }

  // Ring rows kept per kind, matching each kernel's vertical taps: none, 2, 4 or 6.
  const int bufferCount = kind == kInterNearest ? 0 : kind == kInterLinear ? 2 : kind == kInterCubic ? 4 : 6;
  void* buffers[6] = {};
  for (int b = 0; b < bufferCount; ++b) {
    const auto n = static_cast<std::int32_t>(bufferLength);
    buffers[b] = integerLinear ? static_cast<void*>(scratch.Keep(AlignedAlloc16u(n)))
                               : static_cast<void*>(scratch.Keep(AlignedAlloc32f(n)));
    if (buffers[b] == nullptr) return kResizeNoMemory;
  }
  float* xTaps = nullptr;
  float* yTaps = nullptr;
  if (kind == kInterLanczos) {
    xTaps = scratch.Keep(AlignedAlloc32f(6 * dstWidth));
    yTaps = scratch.Keep(AlignedAlloc32f(6 * dstHeight));
    if (xTaps == nullptr || yTaps == nullptr) return kResizeNoMemory;
    // The variant's builder converts each fraction into six weights; the fraction tables must be
    // filled first.
    variant.buildLanczosWeights(columnFractions, dstWidth, xTaps);
    variant.buildLanczosWeights(rowFractions, dstHeight, yTaps);
  }

  Planes planes{};
  // The row offset is in bytes; the region's first column adds roiX samples per plane, or roiX
  // pixels of pixelStride samples when packed.
  const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(roiY) * srcStep;
  if (planar == 1) {
    planes.count = PlaneCount(channels);
    for (int p = 0; p < planes.count; ++p) {
      // In planar mode pSrc and pDst point to arrays of plane pointers, one per plane.
      planes.src[p] = static_cast<const unsigned char* const*>(pSrc)[p] + rowStart +
                      static_cast<std::ptrdiff_t>(roiX) * sampleBytes;
      planes.dst[p] = static_cast<unsigned char* const*>(pDst)[p];
    }
  } else {
    planes.count = 1;
    planes.src[0] = static_cast<const unsigned char*>(pSrc) + rowStart +
                    static_cast<std::ptrdiff_t>(roiX) * pixelStride * sampleBytes;
    planes.dst[0] = static_cast<unsigned char*>(pDst);
  }
  StagedFloatPlanes staged;
  const std::int64_t rowBytes = std::int64_t{dstWidth} * (planar == 1 ? 1 : pixelStride) * sampleBytes;
  // Extent covers dstHeight rows at dstStep, with the last row only rowBytes long.
  const std::size_t extent = DestinationExtent(dstHeight, std::int64_t{dstStepSamples} * sampleBytes, rowBytes);
  for (int p = 0; p < planes.count; ++p) {
    // Kernels write through the pointer Stage returns, not the caller's destination.
    planes.dst[p] = static_cast<unsigned char*>(staged.Stage(planes.dst[p], sampleType, extent));
    if (planes.dst[p] == nullptr) return kResizeNoMemory;
  }
  // Stride and channel count 0 tell the kernels each plane holds single samples.
  const std::int32_t stride = planar == 1 ? 0 : pixelStride;
  const std::int32_t layoutChannels = planar == 1 ? 0 : channels;
  const ResizeKernelEntry& entry = variant.kernels[KernelRow(kind, channels, planar)][sampleType];
  float* b[6];
  // Unused slots stay null; only the first bufferCount are allocated.
  for (int i = 0; i < 6; ++i) b[i] = static_cast<float*>(buffers[i]);
  for (int p = 0; p < planes.count; ++p) {
    const void* roi = planes.src[p];
    void* dst = planes.dst[p];
    switch (kind) {
      case kInterNearest:
        entry.nearest(roi, dst, dstStepSamples, dstWidth, dstHeight, rowOffset, colOffset, stride);
        break;
      case kInterLinear:
        entry.linear(roi, dst, srcStepSamples, dstStepSamples, dstWidth, dstHeight, rowOffset, colOffset, rowTable,
                     columnTable, buffers[0], buffers[1], stride, layoutChannels);
        break;
      case kInterCubic:
        entry.cubic(roi, dst, srcStepSamples, dstStepSamples, dstWidth, dstHeight, rowOffset, colOffset, rowFractions,
                    columnFractions, b[0], b[1], b[2], b[3], stride, layoutChannels);
        break;
      default:
        entry.lanczos(roi, dst, srcStepSamples, dstStepSamples, dstWidth, dstHeight, rowOffset, colOffset, yTaps,
                      xTaps, b[0], b[1], b[2], b[3], b[4], b[5], roiX, roiY, srcWidth - roiX, srcHeight - roiY,
                      singleStep, stride, layoutChannels);
        break;
    }
  }
  // Runs only after every plane has been written.
  staged.Finish();
  return kResizeOk;
}

}  // namespace tavix::resize
