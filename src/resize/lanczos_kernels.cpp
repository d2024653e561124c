/*
 * Defines the six exported Lanczos kernels by instantiating the shared row walk (LanczosKernelC1
 * or LanczosKernelCn) with one of three policies. Each policy names the row functions for one
 * sample type. The macro only writes out the kernel signature and forwards every argument
 * unchanged, so a kernel's behaviour comes entirely from its walk and its policy.
 */
#include "resize/lanczos_kernels.h"

#include "resize/lanczos_rows.h"
#include "resize/lanczos_walk.h"

namespace {

using tavix::resize::LanczosKernelC1;
using tavix::resize::LanczosKernelCn;

// The generic variant's row arithmetic.
struct Rows8u {
  using Sample = std::uint8_t;
  // Policy members are constexpr function pointers with the signatures lanczos_walk.h calls; of
  // the horizontal passes, only RowC3 takes a pixel stride.
  static constexpr auto RowC1 = LanczosRowC1_8u;
  static constexpr auto RowC3 = LanczosRowC3_8u;
  static constexpr auto RowC4 = LanczosRowC4_8u;
  static constexpr auto Blend = LanczosBlend_8u;
  static constexpr auto Blend3of4 = LanczosBlend3of4_8u;
};
// Same shape as Rows8u; only Sample and the function names differ, so the walk code is the same
// for every type.
struct Rows16u {
  using Sample = std::uint16_t;
  static constexpr auto RowC1 = LanczosRowC1_16u;
  static constexpr auto RowC3 = LanczosRowC3_16u;
  static constexpr auto RowC4 = LanczosRowC4_16u;
  static constexpr auto Blend = LanczosBlend_16u;
  static constexpr auto Blend3of4 = LanczosBlend3of4_16u;
};
// The 32f blends narrow the double sums to float with no clamp, unlike the integer policies.
struct Rows32f {
  using Sample = float;
  static constexpr auto RowC1 = LanczosRowC1_32f;
  static constexpr auto RowC3 = LanczosRowC3_32f;
  static constexpr auto RowC4 = LanczosRowC4_32f;
  static constexpr auto Blend = LanczosBlend_32f;
  static constexpr auto Blend3of4 = LanczosBlend3of4_32f;
};

}  // namespace

// Forwards all 23 arguments in order. LanczosKernelC1 ignores singleStep, pixelStride and
// channels, and passes 1 and 0 in their place. LanczosKernelCn ignores only singleStep.
#define TAVIX_LANCZOS_MEMBER(name, walk, rows)                                                                   \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,     \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,               \
            const float* yTaps, const float* xTaps, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,    \
            float* rowBuffer3, float* rowBuffer4, float* rowBuffer5, std::int32_t roiX, std::int32_t roiY,      \
            std::int32_t srcColumnsRight, std::int32_t srcRowsBelow, std::int32_t singleStep,                   \
            std::int32_t pixelStride, std::int32_t channels) {                                                  \
    walk<rows>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yTaps, xTaps,           \
               rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, rowBuffer4, rowBuffer5, roiX, roiY,              \
               srcColumnsRight, srcRowsBelow, singleStep, pixelStride, channels);                               \
  }

// These names match the declarations in lanczos_kernels.h and rows 0 and 1 of ResizeKernelTable.
TAVIX_LANCZOS_MEMBER(ResizeLanczosC1_8u, LanczosKernelC1, Rows8u)
TAVIX_LANCZOS_MEMBER(ResizeLanczosCn_8u, LanczosKernelCn, Rows8u)
TAVIX_LANCZOS_MEMBER(ResizeLanczosC1_16u, LanczosKernelC1, Rows16u)
TAVIX_LANCZOS_MEMBER(ResizeLanczosCn_16u, LanczosKernelCn, Rows16u)
TAVIX_LANCZOS_MEMBER(ResizeLanczosC1_32f, LanczosKernelC1, Rows32f)
TAVIX_LANCZOS_MEMBER(ResizeLanczosCn_32f, LanczosKernelCn, Rows32f)

#undef TAVIX_LANCZOS_MEMBER
