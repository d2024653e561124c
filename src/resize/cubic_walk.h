#pragma once

#include <cstdint>
#include <utility>

namespace tavix::resize {

// The cubic kernels' row walk, shared by every variant. A variant supplies the row arithmetic as a
// policy R:
//   Sample                                          sample type; ring rows are floats
//   RowC1(src, width, colOffset, xFraction, out)    horizontal pass, one channel
//   RowC3(src, width, stride, colOffset, xFraction, out), RowC4(src, width, colOffset, xFraction, out)
//   Blend(dst, count, t, row0, row1, row2, row3), Blend3of4(dst, width, t, row0, row1, row2, row3)

// The four-row window (rows o - 1 to o + 2, o the row offset): when it moves down k rows the rows it
// keeps stay in their buffers and only k rows are interpolated horizontally.
template <typename Sample, typename Horizontal, typename Vertical>
void CubicRows(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstHeight,
               const std::int32_t* rowOffset, const float* yFraction, float* rowBuffer0, float* rowBuffer1,
               float* rowBuffer2, float* rowBuffer3, Horizontal horizontal, Vertical vertical) {
  const Sample* roi = static_cast<const Sample*>(pRoi);
  Sample* dst = static_cast<Sample*>(pDst);
  const std::int64_t step = srcStep;
  float* s0 = rowBuffer0;
  float* s1 = rowBuffer1;
  float* s2 = rowBuffer2;
  float* s3 = rowBuffer3;
  const std::int64_t first = rowOffset[0];
  horizontal(roi + first - step, s1);
  horizontal(roi + first, s2);
  horizontal(roi + first + step, s3);
  std::int64_t last = first - 1;
  for (std::int32_t i = 0; i < dstHeight; ++i, dst += dstStep) {
    const std::int64_t o = rowOffset[i];
    if (o > last) {
      float* spare = s0;
      s0 = s1;
      s1 = s2;
      s2 = s3;
      s3 = spare;
      horizontal(roi + o + 2 * step, s3);
      if (o >= last + 2 * step) {
        spare = s0;
        s0 = s1;
        s1 = s2;
        s2 = spare;
        horizontal(roi + o + step, s2);
      }
      if (o >= last + 3 * step) {
        std::swap(s0, s1);
        horizontal(roi + o, s1);
      }
      if (o >= last + 4 * step) horizontal(roi + o - step, s0);
      last = o;
    }
    vertical(dst, yFraction[i], s0, s1, s2, s3);
  }
}

template <typename R>
void CubicKernelC1(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                   std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                   const float* yFraction, const float* xFraction, float* rowBuffer0, float* rowBuffer1,
                   float* rowBuffer2, float* rowBuffer3, std::int32_t, std::int32_t) {
  using Sample = typename R::Sample;
  auto horizontal = [&](const Sample* row, float* out) { R::RowC1(row, dstWidth, colOffset, xFraction, out); };
  auto vertical = [&](Sample* dst, float t, const float* r0, const float* r1, const float* r2, const float* r3) {
    R::Blend(dst, dstWidth, t, r0, r1, r2, r3);
  };
  CubicRows<Sample>(pRoi, pDst, srcStep, dstStep, dstHeight, rowOffset, yFraction, rowBuffer0, rowBuffer1,
                    rowBuffer2, rowBuffer3, horizontal, vertical);
}

template <typename R>
void CubicKernelCn(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                   std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                   const float* yFraction, const float* xFraction, float* rowBuffer0, float* rowBuffer1,
                   float* rowBuffer2, float* rowBuffer3, std::int32_t pixelStride, std::int32_t channels) {
  using Sample = typename R::Sample;
  const bool four = channels == 4;
  const bool packed = four || pixelStride == 3;
  const std::int32_t values = (four ? 4 : 3) * dstWidth;
  auto horizontal = [&](const Sample* row, float* out) {
    if (four) return R::RowC4(row, dstWidth, colOffset, xFraction, out);
    R::RowC3(row, dstWidth, pixelStride, colOffset, xFraction, out);
  };
  auto vertical = [&](Sample* dst, float t, const float* r0, const float* r1, const float* r2, const float* r3) {
    if (packed) return R::Blend(dst, values, t, r0, r1, r2, r3);
    R::Blend3of4(dst, dstWidth, t, r0, r1, r2, r3);
  };
  CubicRows<Sample>(pRoi, pDst, srcStep, dstStep, dstHeight, rowOffset, yFraction, rowBuffer0, rowBuffer1,
                    rowBuffer2, rowBuffer3, horizontal, vertical);
}

}  // namespace tavix::resize
