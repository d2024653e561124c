/*
 * Defines the six exported linear-resize kernels by pairing a row walk, one-channel or
 * multi-channel, with a policy of row arithmetic per sample type. Each policy names the
 * horizontal-pass and blend functions for 8-bit, 16-bit or float samples. The macro stamps out a
 * function with the common kernel signature that forwards every argument unchanged to the walk
 * instantiated with that policy.
 */
#include "resize/linear_kernels.h"

#include "resize/linear_rows.h"
#include "resize/linear_walk.h"

namespace {

using tavix::resize::LinearKernelC1;
using tavix::resize::LinearKernelCn;

// The generic variant's row arithmetic.
struct Rows8u {
  using Sample = std::uint8_t;
  using Buffer = std::uint16_t;
  using Weight = std::uint16_t;
  // 8-bit rows are buffered as 16-bit values at sample x 64, and weights are 16-bit fixed point
  // with 16384 as one.
  static constexpr auto RowC1 = LinearRowC1_8u;
  static constexpr auto RowC3 = LinearRowC3_8u;
  static constexpr auto RowC4 = LinearRowC4_8u;
  static constexpr auto Blend = LinearBlend_8u;
  static constexpr auto Blend3of4 = LinearBlend3of4_8u;
  // Only the 8-bit policy enables this: its blend matches LinearBlendBytes_8u byte for byte, so
  // identity columns may skip the horizontal pass.
  static constexpr bool kIdentityShortcut = true;
};
struct Rows16u {
  using Sample = std::uint16_t;
  using Buffer = std::uint16_t;
  using Weight = std::uint16_t;
  static constexpr auto RowC1 = LinearRowC1_16u;
  static constexpr auto RowC3 = LinearRowC3_16u;
  static constexpr auto RowC4 = LinearRowC4_16u;
  static constexpr auto Blend = LinearBlend_16u;
  static constexpr auto Blend3of4 = LinearBlend3of4_16u;
  // RunIdentityColumns also requires one-byte samples, so 16-bit data would not take the shortcut
  // either way.
  static constexpr bool kIdentityShortcut = false;
};
struct Rows32f {
  using Sample = float;
  using Buffer = float;
  using Weight = float;
  static constexpr auto RowC1 = LinearRowC1_32f;
  static constexpr auto RowC3 = LinearRowC3_32f;
  static constexpr auto RowC4 = LinearRowC4_32f;
  static constexpr auto Blend = LinearBlend_32f;
  static constexpr auto Blend3of4 = LinearBlend3of4_32f;
  static constexpr bool kIdentityShortcut = false;
};

}  // namespace

#define TAVIX_LINEAR_MEMBER(name, walk, rows)                                                                    \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,     \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,               \
            const void* yWeight, const void* xWeight, void* rowBuffer0, void* rowBuffer1,                       \
            std::int32_t pixelStride, std::int32_t channels) {                                                  \
    walk<rows>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yWeight, xWeight,       \
               rowBuffer0, rowBuffer1, pixelStride, channels);                                                  \
  }

TAVIX_LINEAR_MEMBER(ResizeLinearC1_8u, LinearKernelC1, Rows8u)
TAVIX_LINEAR_MEMBER(ResizeLinearCn_8u, LinearKernelCn, Rows8u)
TAVIX_LINEAR_MEMBER(ResizeLinearC1_16u, LinearKernelC1, Rows16u)
TAVIX_LINEAR_MEMBER(ResizeLinearCn_16u, LinearKernelCn, Rows16u)
TAVIX_LINEAR_MEMBER(ResizeLinearC1_32f, LinearKernelC1, Rows32f)
TAVIX_LINEAR_MEMBER(ResizeLinearCn_32f, LinearKernelCn, Rows32f)

#undef TAVIX_LINEAR_MEMBER
