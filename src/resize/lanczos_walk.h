#pragma once

#include <cstddef>
#include <cstdint>

#include "resize/lanczos_window.h"

namespace tavix::resize {

// The Lanczos kernels' row walk, shared by every variant. A variant supplies the row arithmetic as a
// policy R:
//   Sample                                                      sample type; ring rows are floats
//   RowC1(src, colOffset, xTaps, out, width, roiX, srcColumnsRight)
//   RowC3(src, stride, colOffset, xTaps, out, width, roiX, srcColumnsRight)
//   RowC4(src, colOffset, xTaps, out, width, roiX, srcColumnsRight)
//   Blend(dst, count, taps, rows[6]), Blend3of4(dst, width, taps, rows[6])
// The window reuses any row it already holds, so a destination row that steps down one source row
// costs one filtered row whether or not the caller marks the call as single-step.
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

// One-channel kernel (also each plane of planar data).
template <typename R>
void LanczosKernelC1(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                     std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                     const float* yTaps, const float* xTaps, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,
                     float* rowBuffer3, float* rowBuffer4, float* rowBuffer5, std::int32_t roiX, std::int32_t roiY,
                     std::int32_t srcColumnsRight, std::int32_t srcRowsBelow, std::int32_t, std::int32_t,
                     std::int32_t) {
  float* const buffers[6] = {rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, rowBuffer4, rowBuffer5};
  LanczosRows<R>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yTaps, xTaps, buffers,
                 roiX, roiY, srcColumnsRight, srcRowsBelow, 1, 0);
}

// Three- and four-channel kernel.
template <typename R>
void LanczosKernelCn(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                     std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                     const float* yTaps, const float* xTaps, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,
                     float* rowBuffer3, float* rowBuffer4, float* rowBuffer5, std::int32_t roiX, std::int32_t roiY,
                     std::int32_t srcColumnsRight, std::int32_t srcRowsBelow, std::int32_t,
                     std::int32_t pixelStride, std::int32_t channels) {
  float* const buffers[6] = {rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, rowBuffer4, rowBuffer5};
  LanczosRows<R>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yTaps, xTaps, buffers,
                 roiX, roiY, srcColumnsRight, srcRowsBelow, pixelStride, channels);
}

}  // namespace tavix::resize
