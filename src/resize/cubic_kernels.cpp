/*
 * Defines the six exported cubic resize kernels by instantiating the shared row walk with one
 * policy per sample type. Each policy struct names the row functions for 8-bit, 16-bit or float
 * samples. The macro gives each kernel the same sixteen parameters as its declaration and forwards
 * them unchanged to CubicKernelC1 or CubicKernelCn.
 */
#include "resize/cubic_kernels.h"

#include "resize/cubic_rows.h"
#include "resize/cubic_walk.h"

namespace {

using tavix::resize::CubicKernelC1;
using tavix::resize::CubicKernelCn;

// The generic variant's row arithmetic.
struct Rows8u {
  using Sample = std::uint8_t;
  // The policy members are function pointers fixed at compile time. CubicKernelC1 uses only RowC1
  // and Blend; CubicKernelCn uses RowC3, RowC4, Blend and Blend3of4.
  static constexpr auto RowC1 = CubicRowC1_8u;
  static constexpr auto RowC3 = CubicRowC3_8u;
  static constexpr auto RowC4 = CubicRowC4_8u;
  static constexpr auto Blend = CubicBlend_8u;
  static constexpr auto Blend3of4 = CubicBlend3of4_8u;
};
struct Rows16u {
  using Sample = std::uint16_t;
  static constexpr auto RowC1 = CubicRowC1_16u;
  static constexpr auto RowC3 = CubicRowC3_16u;
  static constexpr auto RowC4 = CubicRowC4_16u;
  static constexpr auto Blend = CubicBlend_16u;
  static constexpr auto Blend3of4 = CubicBlend3of4_16u;
};
struct Rows32f {
  using Sample = float;
  static constexpr auto RowC1 = CubicRowC1_32f;
  static constexpr auto RowC3 = CubicRowC3_32f;
  static constexpr auto RowC4 = CubicRowC4_32f;
  static constexpr auto Blend = CubicBlend_32f;
  static constexpr auto Blend3of4 = CubicBlend3of4_32f;
};

}  // namespace

// The C1 walks ignore the last two arguments. The Cn walks use channels to choose four-channel
// rows, and use pixelStride to choose between packed three-channel output and three-of-four
// output.
#define TAVIX_CUBIC_MEMBER(name, walk, rows)                                                                     \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,     \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,               \
            const float* yFraction, const float* xFraction, float* rowBuffer0, float* rowBuffer1,              \
            float* rowBuffer2, float* rowBuffer3, std::int32_t pixelStride, std::int32_t channels) {            \
    walk<rows>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,   \
               rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, pixelStride, channels);                          \
  }

TAVIX_CUBIC_MEMBER(ResizeCubicC1_8u, CubicKernelC1, Rows8u)
TAVIX_CUBIC_MEMBER(ResizeCubicCn_8u, CubicKernelCn, Rows8u)
TAVIX_CUBIC_MEMBER(ResizeCubicC1_16u, CubicKernelC1, Rows16u)
TAVIX_CUBIC_MEMBER(ResizeCubicCn_16u, CubicKernelCn, Rows16u)
TAVIX_CUBIC_MEMBER(ResizeCubicC1_32f, CubicKernelC1, Rows32f)
TAVIX_CUBIC_MEMBER(ResizeCubicCn_32f, CubicKernelCn, Rows32f)

#undef TAVIX_CUBIC_MEMBER
