#include "resize/cubic_kernels.h"

#include <cstddef>
#include <utility>

#include "resize/cubic_rows.h"

namespace {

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

struct Rows8u {
  using Sample = std::uint8_t;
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

template <typename R>
void CubicC1(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
             std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
             const float* yFraction, const float* xFraction, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,
             float* rowBuffer3) {
  using Sample = typename R::Sample;
  auto horizontal = [&](const Sample* row, float* out) { R::RowC1(row, dstWidth, colOffset, xFraction, out); };
  auto vertical = [&](Sample* dst, float t, const float* r0, const float* r1, const float* r2, const float* r3) {
    R::Blend(dst, dstWidth, t, r0, r1, r2, r3);
  };
  CubicRows<Sample>(pRoi, pDst, srcStep, dstStep, dstHeight, rowOffset, yFraction, rowBuffer0, rowBuffer1,
                    rowBuffer2, rowBuffer3, horizontal, vertical);
}

template <typename R>
void CubicCn(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
             std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
             const float* yFraction, const float* xFraction, float* rowBuffer0, float* rowBuffer1, float* rowBuffer2,
             float* rowBuffer3, std::int32_t pixelStride, std::int32_t channels) {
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

}  // namespace

void ResizeCubicC1_8u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                      std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                      const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                      float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3, std::int32_t,
                      std::int32_t) {
  CubicC1<Rows8u>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,
                  rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3);
}

void ResizeCubicCn_8u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                      std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                      const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                      float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3,
                      std::int32_t pixelStride, std::int32_t channels) {
  CubicCn<Rows8u>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,
                  rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, pixelStride, channels);
}

void ResizeCubicC1_16u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                       std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                       const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                       float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3, std::int32_t,
                       std::int32_t) {
  CubicC1<Rows16u>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,
                   rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3);
}

void ResizeCubicCn_16u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                       std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                       const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                       float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3,
                       std::int32_t pixelStride, std::int32_t channels) {
  CubicCn<Rows16u>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,
                   rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, pixelStride, channels);
}

void ResizeCubicC1_32f(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                       std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                       const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                       float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3, std::int32_t,
                       std::int32_t) {
  CubicC1<Rows32f>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,
                   rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3);
}

void ResizeCubicCn_32f(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                       std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                       const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                       float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3,
                       std::int32_t pixelStride, std::int32_t channels) {
  CubicCn<Rows32f>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yFraction, xFraction,
                   rowBuffer0, rowBuffer1, rowBuffer2, rowBuffer3, pixelStride, channels);
}
