#pragma once

// One SSE2-class variant, complete: its kernel table, Lanczos weights, engine, super-sampling driver
// and entry, all instantiated from the sse2_* core with the variant's tag. The SSE2-class and
// SSE3-class variants are this template twice, so they compute the same bits.

#include <cstdint>
#include <type_traits>

#include "resize/engine_core.h"
#include "resize/entry_route.h"
#include "resize/kernel_types.h"
#include "resize/resize.h"
#include "resize/sse2_cubic.h"
#include "resize/sse2_lanczos.h"
#include "resize/sse2_linear.h"
#include "resize/sse2_names.h"
#include "resize/sse2_nearest.h"
#include "resize/sse2_super.h"
#include "resize/super_driver.h"

namespace tavix::resize::sse2core {

template <class V, typename T>
constexpr ResizeKernelEntry kLanczosCn{.lanczos = ResizeLanczos<V, T, false>};
template <class V, typename T>
constexpr ResizeKernelEntry kLanczosC1{.lanczos = ResizeLanczos<V, T, true>};
template <class V, typename T>
constexpr ResizeKernelEntry kCubicCn{.cubic = ResizeCubic<V, T, false>};
template <class V, typename T>
constexpr ResizeKernelEntry kCubicC1{.cubic = ResizeCubic<V, T, true>};
template <class V, typename T>
constexpr ResizeKernelEntry kLinearCn{.linear = ResizeLinear<V, T, false>};
template <class V, typename T>
constexpr ResizeKernelEntry kLinearC1{.linear = ResizeLinear<V, T, true>};
// 32f samples travel as raw words.
template <class V, typename T, int Channels>
constexpr ResizeKernelEntry kNearest{
    .nearest = ResizeNearest<V, std::conditional_t<std::is_same_v<T, float>, std::uint32_t, T>, Channels>};

#define TAVIX_SSE2_ROW(entry) {entry<V, std::uint8_t>, entry<V, std::uint16_t>, entry<V, float>}
#define TAVIX_SSE2_NEAREST_ROW(channels) \
  {kNearest<V, std::uint8_t, channels>, kNearest<V, std::uint16_t, channels>, kNearest<V, float, channels>}

// Rows: 0 Lanczos 3/4 channels, 1 Lanczos 1 channel, 2 cubic 3/4, 3 cubic 1, 4 linear 3/4, 5 linear 1,
// 6 nearest 3 channels, 7 nearest 1, 8 nearest 4; columns 8u, 16u, 32f.
template <class V>
constexpr ResizeKernelEntry kKernelTable[kKernelRows][kKernelColumns] = {
    TAVIX_SSE2_ROW(kLanczosCn), TAVIX_SSE2_ROW(kLanczosC1), TAVIX_SSE2_ROW(kCubicCn),
    TAVIX_SSE2_ROW(kCubicC1),   TAVIX_SSE2_ROW(kLinearCn),  TAVIX_SSE2_ROW(kLinearC1),
    TAVIX_SSE2_NEAREST_ROW(3),  TAVIX_SSE2_NEAREST_ROW(1),  TAVIX_SSE2_NEAREST_ROW(4)};

#undef TAVIX_SSE2_ROW
#undef TAVIX_SSE2_NEAREST_ROW

template <class V>
void BuildLanczosWeights(const float* fractions, std::int32_t count, float* weights) {
  LanczosWeights<V>(fractions, count, weights, sse2::LanczosTable.data());
}

template <class V>
constexpr SuperRowTable kSuperRows{{ResizeSuper<V, std::uint8_t, 1>, ResizeSuper<V, std::uint16_t, 1>,
                                    ResizeSuper<V, float, 1>},
                                   {ResizeSuper_Cn<V, std::uint8_t>, ResizeSuper_Cn<V, std::uint16_t>,
                                    ResizeSuper_Cn<V, float>},
                                   {ResizeSuper<V, std::uint8_t, 4>, ResizeSuper<V, std::uint16_t, 4>,
                                    ResizeSuper<V, float, 4>}};

template <class V>
std::int32_t ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                          std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                          void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                          double xFactor, double yFactor, double xShift, double yShift, std::int32_t pixelSize,
                          std::int32_t nChannels, std::int32_t dataType, std::int32_t planar,
                          std::int32_t interpolation, std::int32_t mode) {
  static constexpr EngineVariant kVariant{kKernelTable<V>, BuildLanczosWeights<V>, true};
  return RunResizeEngine(kVariant, pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst, dstStep,
                         dstWidth, dstHeight, xFactor, yFactor, xShift, yShift, pixelSize, nChannels, dataType, planar,
                         interpolation, mode);
}

template <class V>
std::int32_t ResizeSuperDriver(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                               std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                               void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                               double xFactor, double yFactor, std::int32_t pixelSize, std::int32_t nChannels,
                               std::int32_t dataType, std::int32_t planar, std::int32_t mode) {
  return RunSuperSampling(kSuperRows<V>, pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst,
                          dstStep, dstWidth, dstHeight, xFactor, yFactor, pixelSize, nChannels, dataType, planar,
                          mode);
}

// Nearest neighbour and linear on the entry's 8-bit pixels compute the generic variant's bytes to the
// bit, so they take its entry and with it the fast paths the processor allows (the field doubling and
// the full-screen zoom of the video drawing); every other kind runs this variant's own kernels.
template <class V>
std::int32_t ResizeEntry(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                         std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                         double yFactor, std::int32_t interpolation) {
  if (interpolation == kInterNearest || interpolation == kInterLinear) {
      return ResizeGeneric(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor, interpolation);
  }
  return RouteResizeEntry(ResizeEngine<V>, ResizeSuperDriver<V>, pSrc, srcSize, srcStep, srcRoi, pDst, dstStep,
                          dstRoiSize, xFactor, yFactor, interpolation);
}

}  // namespace tavix::resize::sse2core
