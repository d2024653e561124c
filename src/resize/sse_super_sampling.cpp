/*
 * Binds the SSE-class super-sampling to the shared SuperPass template. Each of the nine
 * SuperSample* functions fixes a sample type, a channel count and a pixel stride, wraps the
 * matching AccumulateRows* summer, and passes the geometry through unchanged. kSuperRows gathers
 * the nine into a table, which ResizeSuperSampling hands to RunSuperSampling with the caller's
 * arguments.
 */
#include "resize/sse_super_sampling.h"

#include "resize/sse_row_sums.h"
#include "resize/super_driver.h"
#include "resize/super_pass.h"

namespace tavix::resize::sse {
namespace {

// A window after a cut column or row takes the cut part only above 1e-7 and sums left to right.
constexpr LeadRule kLead = LeadRule::kDropTinyLead;

// The parameter list shared by all nine functions; each adds fractionMode after it, and the
// three-channel ones also a stride before that.
#define TAVIX_SSE_SUPER_ARGS                                                                                     \
  const void *pRoi, void *pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t len,                  \
      std::int32_t srcRows, std::int32_t dstWidth, std::int32_t dstHeight, double xStep, double yStep,         \
      double normaliser
// Refers to fractionMode by name, so it only expands correctly inside a function with a parameter
// of exactly that name; stride is the one argument that differs, 1 for one channel, 4 for four and
// the caller's value for three.
#define TAVIX_SSE_SUPER_GEOMETRY(stride)                                                                         \
  Geometry(pRoi, pDst, srcStep, dstStep, len, srcRows, dstWidth, dstHeight, xStep, yStep, normaliser, stride,   \
           fractionMode)

std::int32_t SuperSampleC1_8u(TAVIX_SSE_SUPER_ARGS, std::int32_t fractionMode) {
  // Integer sample types put their summer in the first summer slot and kNoSummer in the second;
  // the 32f members below swap them.
  return SuperPass<std::uint8_t, 1, kLead>(TAVIX_SSE_SUPER_GEOMETRY(1),
                                    Summer<std::uint8_t, std::uint32_t>(AccumulateRowsC1_8u), kNoSummer);
}
std::int32_t SuperSampleC3_8u(TAVIX_SSE_SUPER_ARGS, std::int32_t stride, std::int32_t fractionMode) {
  // The three-channel members pass the same stride to Geometry and to SummerC3, so the pass and
  // the row summer step through pixels alike.
  return SuperPass<std::uint8_t, 3, kLead>(TAVIX_SSE_SUPER_GEOMETRY(stride),
                                    SummerC3<std::uint8_t, std::uint32_t>(AccumulateRowsC3_8u, stride), kNoSummer);
}
std::int32_t SuperSampleC4_8u(TAVIX_SSE_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint8_t, 4, kLead>(TAVIX_SSE_SUPER_GEOMETRY(4),
                                    Summer<std::uint8_t, std::uint32_t>(AccumulateRowsC4_8u), kNoSummer);
}
std::int32_t SuperSampleC1_16u(TAVIX_SSE_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint16_t, 1, kLead>(TAVIX_SSE_SUPER_GEOMETRY(1),
                                     Summer<std::uint16_t, std::uint32_t>(AccumulateRowsC1_16u), kNoSummer);
}
std::int32_t SuperSampleC3_16u(TAVIX_SSE_SUPER_ARGS, std::int32_t stride, std::int32_t fractionMode) {
  return SuperPass<std::uint16_t, 3, kLead>(TAVIX_SSE_SUPER_GEOMETRY(stride),
                                     SummerC3<std::uint16_t, std::uint32_t>(AccumulateRowsC3_16u, stride),
                                     kNoSummer);
}
std::int32_t SuperSampleC4_16u(TAVIX_SSE_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint16_t, 4, kLead>(TAVIX_SSE_SUPER_GEOMETRY(4),
                                     Summer<std::uint16_t, std::uint32_t>(AccumulateRowsC4_16u), kNoSummer);
}
std::int32_t SuperSampleC1_32f(TAVIX_SSE_SUPER_ARGS, std::int32_t fractionMode) {
  // The float members fill the second summer slot, with float accumulators.
  return SuperPass<float, 1, kLead>(TAVIX_SSE_SUPER_GEOMETRY(1), kNoSummer, Summer<float, float>(AccumulateRowsC1_32f));
}
std::int32_t SuperSampleC3_32f(TAVIX_SSE_SUPER_ARGS, std::int32_t stride, std::int32_t fractionMode) {
  return SuperPass<float, 3, kLead>(TAVIX_SSE_SUPER_GEOMETRY(stride), kNoSummer,
                             SummerC3<float, float>(AccumulateRowsC3_32f, stride));
}
std::int32_t SuperSampleC4_32f(TAVIX_SSE_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<float, 4, kLead>(TAVIX_SSE_SUPER_GEOMETRY(4), kNoSummer, Summer<float, float>(AccumulateRowsC4_32f));
}

#undef TAVIX_SSE_SUPER_ARGS
#undef TAVIX_SSE_SUPER_GEOMETRY

// Rows are one, three and four channels and columns 8u, 16u and 32f, in that order.
constexpr SuperRowTable kSuperRows{{SuperSampleC1_8u, SuperSampleC1_16u, SuperSampleC1_32f},
                                   {SuperSampleC3_8u, SuperSampleC3_16u, SuperSampleC3_32f},
                                   {SuperSampleC4_8u, SuperSampleC4_16u, SuperSampleC4_32f}};

}  // namespace

std::int32_t ResizeSuperSampling(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                 std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth,
                                 std::int32_t roiHeight, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                                 std::int32_t dstHeight, double xFactor, double yFactor, std::int32_t channels,
                                 std::int32_t layout, std::int32_t sampleType, std::int32_t planar,
                                 std::int32_t factorMode) {
  // Takes no shifts and no interpolation, unlike ResizeEngine; everything else goes through
  // unchanged.
  return RunSuperSampling(kSuperRows, pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst,
                          dstStep, dstWidth, dstHeight, xFactor, yFactor, channels, layout, sampleType, planar,
                          factorMode);
}

}  // namespace tavix::resize::sse
