/*
 * Assembles the SSE-class kernel table by instantiating the walk templates from the included
 * headers with bundles of row helpers. Each bundle names its Sample type, the horizontal row
 * functions for one, three and four channels, and the vertical Blend and Blend3of4; the linear
 * bundles add ring and weight types and a shortcut flag. The 18 constants made by
 * TAVIX_SSE_KERNELS and the nine nearest-neighbour kernels fill the table.
 */
#include "resize/sse_kernels.h"

#include "resize/cubic_walk.h"
#include "resize/lanczos_walk.h"
#include "resize/linear_walk.h"
#include "resize/nearest_kernels.h"
#include "resize/sse_cubic_rows.h"
#include "resize/sse_lanczos_rows.h"
#include "resize/sse_linear_rows.h"

namespace tavix::resize::sse {
namespace {

// The 8u row arithmetic equals the generic helpers', so identity columns may take the shared
// shortcut; 16u and 32f always run both passes.
struct Linear8u {
  using Sample = std::uint8_t;
  using Buffer = std::uint16_t;
  using Weight = std::uint16_t;
  // Buffer and Weight are 16-bit unsigned for both integer linear bundles and float for the 32f
  // one; the cubic and Lanczos bundles name no such types, as their helpers take float ring rows.
  static constexpr auto RowC1 = HorzLinearC1_8u;
  static constexpr auto RowC3 = HorzLinearC3_8u;
  static constexpr auto RowC4 = HorzLinearC4_8u;
  static constexpr auto Blend = VertLinear_8u;
  static constexpr auto Blend3of4 = VertLinear3of4_8u;
  static constexpr bool kIdentityShortcut = true;
};
struct Linear16u {
  using Sample = std::uint16_t;
  using Buffer = std::uint16_t;
  using Weight = std::uint16_t;
  static constexpr auto RowC1 = HorzLinearC1_16u;
  static constexpr auto RowC3 = HorzLinearC3_16u;
  static constexpr auto RowC4 = HorzLinearC4_16u;
  static constexpr auto Blend = VertLinear_16u;
  static constexpr auto Blend3of4 = VertLinear3of4_16u;
  // False for 16u even though its ring and weight types match Linear8u.
  static constexpr bool kIdentityShortcut = false;
};
struct Linear32f {
  using Sample = float;
  using Buffer = float;
  using Weight = float;
  // Float throughout: samples, ring elements and weights.
  static constexpr auto RowC1 = HorzLinearC1_32f;
  static constexpr auto RowC3 = HorzLinearC3_32f;
  static constexpr auto RowC4 = HorzLinearC4_32f;
  static constexpr auto Blend = VertLinear_32f;
  static constexpr auto Blend3of4 = VertLinear3of4_32f;
  static constexpr bool kIdentityShortcut = false;
};

// Each cubic bundle forwards to the cubic helpers of one suffix; Blend takes a single fraction and
// the four ring rows as separate pointers.
#define TAVIX_SSE_CUBIC_ROWS(suffix, SampleType)         \
  struct Cubic##suffix {                                 \
    using Sample = SampleType;                           \
    static constexpr auto RowC1 = HorzCubicC1_##suffix;  \
    static constexpr auto RowC3 = HorzCubicC3_##suffix;  \
    static constexpr auto RowC4 = HorzCubicC4_##suffix;  \
    static constexpr auto Blend = VertCubic_##suffix;    \
    static constexpr auto Blend3of4 = VertCubic3of4_##suffix; \
  };

// Defines Cubic8u, Cubic16u and Cubic32f, which TAVIX_SSE_KERNELS reaches by pasting the suffix.
TAVIX_SSE_CUBIC_ROWS(8u, std::uint8_t)
TAVIX_SSE_CUBIC_ROWS(16u, std::uint16_t)
TAVIX_SSE_CUBIC_ROWS(32f, float)
#undef TAVIX_SSE_CUBIC_ROWS

// The six-tap vertical helpers take their ring rows one by one.
#define TAVIX_SSE_LANCZOS_ROWS(suffix, SampleType)                                                           \
  struct Lanczos##suffix {                                                                                  \
    using Sample = SampleType;                                                                              \
    static constexpr auto RowC1 = HorzLanczosC1_##suffix;                                                   \
    static constexpr auto RowC3 = HorzLanczosC3_##suffix;                                                   \
    static constexpr auto RowC4 = HorzLanczosC4_##suffix;                                                   \
    static void Blend(Sample* dst, std::int32_t count, const float* coeff, const float* const* r) {         \
      VertLanczos_##suffix(dst, count, coeff, r[0], r[1], r[2], r[3], r[4], r[5]);                          \
    }                                                                                                       \
    static void Blend3of4(Sample* dst, std::int32_t width, const float* coeff, const float* const* r) {     \
      VertLanczos3of4_##suffix(dst, width, coeff, r[0], r[1], r[2], r[3], r[4], r[5]);                      \
    }                                                                                                       \
  };

TAVIX_SSE_LANCZOS_ROWS(8u, std::uint8_t)
TAVIX_SSE_LANCZOS_ROWS(16u, std::uint16_t)
TAVIX_SSE_LANCZOS_ROWS(32f, float)
#undef TAVIX_SSE_LANCZOS_ROWS

}  // namespace

// ResizeLinearC1_8u .. ResizeLanczosC3C4_32f: the kernels by family, layout and sample type.
#define TAVIX_SSE_KERNELS(suffix)                                                                         \
  constexpr LinearKernel ResizeLinearC1_##suffix = LinearKernelC1<Linear##suffix>;                        \
  constexpr LinearKernel ResizeLinearC3C4_##suffix = LinearKernelCn<Linear##suffix>;                      \
  constexpr CubicKernel ResizeCubicC1_##suffix = CubicKernelC1<Cubic##suffix>;                            \
  constexpr CubicKernel ResizeCubicC3C4_##suffix = CubicKernelCn<Cubic##suffix>;                          \
  constexpr LanczosKernel ResizeLanczosC1_##suffix = LanczosKernelC1<Lanczos##suffix>;                    \
  constexpr LanczosKernel ResizeLanczosC3C4_##suffix = LanczosKernelCn<Lanczos##suffix>;

// Each expansion needs Linear, Cubic and Lanczos bundles with the same suffix and defines the six
// constants the table names; the C3C4 constants come from the Cn templates, whose bundles carry
// both RowC3 and RowC4.
TAVIX_SSE_KERNELS(8u)
TAVIX_SSE_KERNELS(16u)
TAVIX_SSE_KERNELS(32f)
#undef TAVIX_SSE_KERNELS

constexpr ResizeKernelEntry ResizeKernelTable[kKernelRows][kKernelColumns] = {
    {{.lanczos = ResizeLanczosC3C4_8u}, {.lanczos = ResizeLanczosC3C4_16u}, {.lanczos = ResizeLanczosC3C4_32f}},
    {{.lanczos = ResizeLanczosC1_8u}, {.lanczos = ResizeLanczosC1_16u}, {.lanczos = ResizeLanczosC1_32f}},
    {{.cubic = ResizeCubicC3C4_8u}, {.cubic = ResizeCubicC3C4_16u}, {.cubic = ResizeCubicC3C4_32f}},
    {{.cubic = ResizeCubicC1_8u}, {.cubic = ResizeCubicC1_16u}, {.cubic = ResizeCubicC1_32f}},
    {{.linear = ResizeLinearC3C4_8u}, {.linear = ResizeLinearC3C4_16u}, {.linear = ResizeLinearC3C4_32f}},
    {{.linear = ResizeLinearC1_8u}, {.linear = ResizeLinearC1_16u}, {.linear = ResizeLinearC1_32f}},
    {{.nearest = ResizeNearestC3_8u}, {.nearest = ResizeNearestC3_16u}, {.nearest = ResizeNearestC3_32f}},
    {{.nearest = ResizeNearestC1_8u}, {.nearest = ResizeNearestC1_16u}, {.nearest = ResizeNearestC1_32f}},
    {{.nearest = ResizeNearestC4_8u}, {.nearest = ResizeNearestC4_16u}, {.nearest = ResizeNearestC4_32f}},
};

}  // namespace tavix::resize::sse
