/*
 * Defines the generic row functions, one per channel count and sample type. Each wraps its
 * arguments into a PassGeometry and instantiates SuperPass with the kGeneric lead rule. Integer
 * samples pass their SumRows function as the integer summer and kNoSummer for the float path;
 * float samples do the reverse.
 */
#include "resize/sum_rows.h"
#include "resize/super_pass.h"
#include "resize/super_sampling.h"

using tavix::resize::Geometry;
using tavix::resize::kNoSummer;
using tavix::resize::SuperPass;
using tavix::resize::Summer;
using tavix::resize::SummerC3;

// Shared leading parameters of all nine functions; fractionMode, and pixelStride for three
// channels, follow in each signature.
#define TAVIX_SUPER_ARGS                                                                                        \
  const void *pRoi, void *pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t srcColumns,          \
      std::int32_t srcRows, std::int32_t dstWidth, std::int32_t dstHeight, double xScale, double yScale,      \
      double invArea
// The stride argument is in samples: 1, pixelStride or 4.
#define TAVIX_SUPER_GEOMETRY(stride)                                                                            \
  Geometry(pRoi, pDst, srcStep, dstStep, srcColumns, srcRows, dstWidth, dstHeight, xScale, yScale, invArea,  \
           stride, fractionMode)

// With a fractional scale, the 8u and 16u passes run on a float accumulator, where whole rows go
// through weighted adds, so kNoSummer is never called.
std::int32_t ResizeSuperC1_8u(TAVIX_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint8_t, 1>(TAVIX_SUPER_GEOMETRY(1), Summer<std::uint8_t, std::uint32_t>(SumRowsC1_8u),
                                    kNoSummer);
}
// The three-channel summer captures pixelStride so that its call matches the five-argument form
// RunPass uses.
std::int32_t ResizeSuperC3_8u(TAVIX_SUPER_ARGS, std::int32_t pixelStride, std::int32_t fractionMode) {
  return SuperPass<std::uint8_t, 3>(TAVIX_SUPER_GEOMETRY(pixelStride),
                                    SummerC3<std::uint8_t, std::uint32_t>(SumRowsC3_8u, pixelStride), kNoSummer);
}
std::int32_t ResizeSuperC4_8u(TAVIX_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint8_t, 4>(TAVIX_SUPER_GEOMETRY(4), Summer<std::uint8_t, std::uint32_t>(SumRowsC4_8u),
                                    kNoSummer);
}
std::int32_t ResizeSuperC1_16u(TAVIX_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint16_t, 1>(TAVIX_SUPER_GEOMETRY(1), Summer<std::uint16_t, std::uint32_t>(SumRowsC1_16u),
                                     kNoSummer);
}
std::int32_t ResizeSuperC3_16u(TAVIX_SUPER_ARGS, std::int32_t pixelStride, std::int32_t fractionMode) {
  return SuperPass<std::uint16_t, 3>(TAVIX_SUPER_GEOMETRY(pixelStride),
                                     SummerC3<std::uint16_t, std::uint32_t>(SumRowsC3_16u, pixelStride), kNoSummer);
}
std::int32_t ResizeSuperC4_16u(TAVIX_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<std::uint16_t, 4>(TAVIX_SUPER_GEOMETRY(4), Summer<std::uint16_t, std::uint32_t>(SumRowsC4_16u),
                                     kNoSummer);
}
// For float samples SuperPass never takes its integer branch, so kNoSummer there is never called;
// the float summer adds the whole rows.
std::int32_t ResizeSuperC1_32f(TAVIX_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<float, 1>(TAVIX_SUPER_GEOMETRY(1), kNoSummer, Summer<float, float>(SumRowsC1_32f));
}
std::int32_t ResizeSuperC3_32f(TAVIX_SUPER_ARGS, std::int32_t pixelStride, std::int32_t fractionMode) {
  return SuperPass<float, 3>(TAVIX_SUPER_GEOMETRY(pixelStride), kNoSummer,
                             SummerC3<float, float>(SumRowsC3_32f, pixelStride));
}
std::int32_t ResizeSuperC4_32f(TAVIX_SUPER_ARGS, std::int32_t fractionMode) {
  return SuperPass<float, 4>(TAVIX_SUPER_GEOMETRY(4), kNoSummer, Summer<float, float>(SumRowsC4_32f));
}

#undef TAVIX_SUPER_ARGS
#undef TAVIX_SUPER_GEOMETRY
