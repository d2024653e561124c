/*
 * Generic entry point: binds the generic row functions into a table and forwards every argument
 * unchanged to the shared driver.
 */
#include "resize/super_sampling.h"

#include "resize/super_driver.h"

std::int32_t ResizeSuperSampling(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                 std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth,
                                 std::int32_t roiHeight, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                                 std::int32_t dstHeight, double xFactor, double yFactor, std::int32_t pixelStride,
                                 std::int32_t channels, std::int32_t sampleType, std::int32_t planar,
                                 std::int32_t mapMode) {
  // Each row of the table is indexed by sample type, 0 for 8u, 1 for 16u and 2 for 32f, which
  // RunPlane relies on; the table is constant-initialized once.
  static constexpr tavix::resize::SuperRowTable kGeneric{
      {ResizeSuperC1_8u, ResizeSuperC1_16u, ResizeSuperC1_32f},
      {ResizeSuperC3_8u, ResizeSuperC3_16u, ResizeSuperC3_32f},
      {ResizeSuperC4_8u, ResizeSuperC4_16u, ResizeSuperC4_32f}};
  return tavix::resize::RunSuperSampling(kGeneric, pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth,
                                         roiHeight, pDst, dstStep, dstWidth, dstHeight, xFactor, yFactor, pixelStride,
                                         channels, sampleType, planar, mapMode);
}
