#include "resize/lanczos_kernels.h"

#include <cstddef>

#include "resize/lanczos_rows.h"
#include "resize/lanczos_window.h"

namespace {

using tavix::resize::LanczosWindow;

struct Rows8u {
  using Sample = std::uint8_t;
  static constexpr auto RowC1 = LanczosRowC1_8u;
  static constexpr auto RowC3 = LanczosRowC3_8u;
  static constexpr auto RowC4 = LanczosRowC4_8u;
  static constexpr auto Blend = LanczosBlend_8u;
  static constexpr auto Blend3of4 = LanczosBlend3of4_8u;
};
struct Rows16u {
  using Sample = std::uint16_t;
  static constexpr auto RowC1 = LanczosRowC1_16u;
  static constexpr auto RowC3 = LanczosRowC3_16u;
  static constexpr auto RowC4 = LanczosRowC4_16u;
  static constexpr auto Blend = LanczosBlend_16u;
  static constexpr auto Blend3of4 = LanczosBlend3of4_16u;
};
struct Rows32f {
  using Sample = float;
  static constexpr auto RowC1 = LanczosRowC1_32f;
  static constexpr auto RowC3 = LanczosRowC3_32f;
  static constexpr auto RowC4 = LanczosRowC4_32f;
  static constexpr auto Blend = LanczosBlend_32f;
  static constexpr auto Blend3of4 = LanczosBlend3of4_32f;
};

// The row loop shared by every member. The window reuses any row it already holds, so a destination
// row that steps down one source row costs one filtered row whether or not the caller marks the call
// as single-step.
template <typename R>
void LanczosRows(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                 std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                 const float* yTaps, const float* xTaps, float* const buffers[6], std::int32_t roiX,
                 std::int32_t roiY, std::int32_t srcColumnsRight, std::int32_t srcRowsBelow,
                 std::int32_t pixelStride, std::int32_t channels) {
  using Sample = typename R::Sample;
  const Sample* roi = static_cast<const Sample*>(pRoi);
  Sample* dst = static_cast<Sample*>(pDst);
  const int perPixel = channels == 0 ? 1 : (channels == 4 ? 4 : 3);
  const bool packed = perPixel != 3 || pixelStride == 3;
  const std::int32_t values = perPixel * dstWidth;
  auto filter = [&](std::int64_t row, float* out) {
    const Sample* src = roi + row * srcStep;
    if (perPixel == 1) return R::RowC1(src, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
    if (perPixel == 4) return R::RowC4(src, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
    R::RowC3(src, pixelStride, colOffset, xTaps, out, dstWidth, roiX, srcColumnsRight);
  };
  LanczosWindow<decltype(filter)> window(buffers, static_cast<std::size_t>(values), -static_cast<std::int64_t>(roiY),
                       static_cast<std::int64_t>(srcRowsBelow) - 1, filter);
  for (std::int32_t k = 0; k < dstHeight; ++k, dst += dstStep) {
    window.MoveTo(srcStep == 0 ? 0 : rowOffset[k] / srcStep);
    const float* taps = yTaps + 6 * k;
    if (packed) {
      R::Blend(dst, values, taps, window.Rows());
    } else {
      R::Blend3of4(dst, dstWidth, taps, window.Rows());
    }
  }
}

}  // namespace

#define TAVIX_LANCZOS_MEMBER(name, rows, layoutStride, layoutChannels)                                         \
  void name(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,   \
            std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,             \
            const float* yTaps, const float* xTaps, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,  \
            float* rowBuffer3, float* rowBuffer4, float* rowBuffer5, std::int32_t roiX, std::int32_t roiY,    \
            std::int32_t srcColumnsRight, std::int32_t srcRowsBelow, std::int32_t, std::int32_t pixelStride,  \
            std::int32_t channels) {                                                                          \
    float* const buffers[6] = {rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, rowBuffer4, rowBuffer5};       \
    (void)pixelStride;                                                                                        \
    (void)channels;                                                                                           \
    LanczosRows<rows>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yTaps, xTaps,  \
                      buffers, roiX, roiY, srcColumnsRight, srcRowsBelow, layoutStride, layoutChannels);      \
  }

TAVIX_LANCZOS_MEMBER(ResizeLanczosC1_8u, Rows8u, 1, 0)
TAVIX_LANCZOS_MEMBER(ResizeLanczosCn_8u, Rows8u, pixelStride, channels)
TAVIX_LANCZOS_MEMBER(ResizeLanczosC1_16u, Rows16u, 1, 0)
TAVIX_LANCZOS_MEMBER(ResizeLanczosCn_16u, Rows16u, pixelStride, channels)
TAVIX_LANCZOS_MEMBER(ResizeLanczosC1_32f, Rows32f, 1, 0)
TAVIX_LANCZOS_MEMBER(ResizeLanczosCn_32f, Rows32f, pixelStride, channels)

#undef TAVIX_LANCZOS_MEMBER
