#pragma once

#include <cstdint>
#include <utility>

#include "resize/linear_rows.h"

namespace tavix::resize {

// The linear kernels' row walk, shared by every variant. A variant supplies the row arithmetic as a
// policy R:
//   Sample, Buffer, Weight                      sample, ring-row and weight types
//   RowC1(src, width, colOffset, xWeight, out)  horizontal pass, one channel
//   RowC3(src, width, stride, colOffset, xWeight, out), RowC4(src, width, colOffset, xWeight, out)
//   Blend(dst, count, weight, upper, lower), Blend3of4(dst, width, weight, upper, lower)
//   kIdentityShortcut                           true when its 8-bit arithmetic equals the bytes of
//                                               LinearBlendBytes_8u, so identity columns may skip the
//                                               horizontal pass

// The two-row window: a source row is interpolated horizontally once and reused by every destination
// row that blends it; moving down one source row swaps the slots.
template <typename Sample, typename Buffer, typename Weight, typename Horizontal, typename Vertical>
void LinearRows(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstHeight,
                const std::int32_t* rowOffset, const void* yWeight, void* rowBuffer0, void* rowBuffer1,
                Horizontal horizontal, Vertical vertical) {
  const Sample* roi = static_cast<const Sample*>(pRoi);
  Sample* dst = static_cast<Sample*>(pDst);
  const Weight* weights = static_cast<const Weight*>(yWeight);
  Buffer* upper = static_cast<Buffer*>(rowBuffer0);
  Buffer* lower = static_cast<Buffer*>(rowBuffer1);
  horizontal(roi, lower);
  std::int64_t last = static_cast<std::int64_t>(rowOffset[0]) - 1;
  for (std::int32_t i = 0; i < dstHeight; ++i, dst += dstStep) {
    const std::int64_t o = rowOffset[i];
    if (o > last) {
      std::swap(upper, lower);
      horizontal(roi + o + srcStep, lower);
      if (o > last + srcStep) horizontal(roi + o, upper);
      last = o;
    }
    vertical(dst, weights[i], upper, lower);
  }
}

// 8-bit samples on identity columns (every column its own source column, unblended): each destination
// row comes straight from its two source rows, with the bytes the two passes would give.
template <typename R>
bool RunIdentityColumns(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                        std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                        const std::int32_t* colOffset, const void* yWeight, const void* xWeight,
                        std::int32_t pixelStep) {
  if constexpr (sizeof(typename R::Sample) == 1 && R::kIdentityShortcut) {
    if (!LinearColumnsAreIdentity(dstWidth, pixelStep, colOffset, static_cast<const std::uint16_t*>(xWeight)))
      return false;
    const auto* roi = static_cast<const std::uint8_t*>(pRoi);
    auto* dst = static_cast<std::uint8_t*>(pDst);
    const auto* weights = static_cast<const std::uint16_t*>(yWeight);
    const std::int32_t count = dstWidth * pixelStep;
    const bool separateRows = dstStep >= count;
    for (std::int32_t i = 0; i < dstHeight; ++i, dst += dstStep) {
      const std::uint8_t* upper = roi + rowOffset[i];
      if (separateRows && i + 1 < dstHeight && rowOffset[i + 1] == rowOffset[i]) {
        LinearBlendBytesPair_8u(dst, dst + dstStep, count, weights[i], weights[i + 1], upper, upper + srcStep);
        ++i;
        dst += dstStep;
        continue;
      }
      LinearBlendBytes_8u(dst, count, weights[i], upper, upper + srcStep);
    }
    return true;
  }
  return false;
}

// One-channel kernel (also each plane of planar data).
template <typename R>
void LinearKernelC1(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                    std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                    const void* yWeight, const void* xWeight, void* rowBuffer0, void* rowBuffer1, std::int32_t,
                    std::int32_t) {
  using Sample = typename R::Sample;
  using Buffer = typename R::Buffer;
  using Weight = typename R::Weight;
  if (RunIdentityColumns<R>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset, yWeight,
                            xWeight, 1))
    return;
  const auto* xw = static_cast<const Weight*>(xWeight);
  auto horizontal = [&](const Sample* row, Buffer* out) { R::RowC1(row, dstWidth, colOffset, xw, out); };
  auto vertical = [&](Sample* dst, Weight f, const Buffer* upper, const Buffer* lower) {
    R::Blend(dst, dstWidth, f, upper, lower);
  };
  LinearRows<Sample, Buffer, Weight>(pRoi, pDst, srcStep, dstStep, dstHeight, rowOffset, yWeight, rowBuffer0,
                                     rowBuffer1, horizontal, vertical);
}

// Three- and four-channel kernel: channels 4 reads four-sample pixels, otherwise three samples of
// pixelStride-sample pixels; with pixelStride 4 and three channels the fourth sample is left alone.
template <typename R>
void LinearKernelCn(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                    std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                    const void* yWeight, const void* xWeight, void* rowBuffer0, void* rowBuffer1,
                    std::int32_t pixelStride, std::int32_t channels) {
  using Sample = typename R::Sample;
  using Buffer = typename R::Buffer;
  using Weight = typename R::Weight;
  const auto* xw = static_cast<const Weight*>(xWeight);
  const bool four = channels == 4;
  const bool packed = four || pixelStride == 3;
  const std::int32_t values = (four ? 4 : 3) * dstWidth;
  if (packed && RunIdentityColumns<R>(pRoi, pDst, srcStep, dstStep, dstWidth, dstHeight, rowOffset, colOffset,
                                      yWeight, xWeight, four ? 4 : 3))
    return;
  auto horizontal = [&](const Sample* row, Buffer* out) {
    if (four) return R::RowC4(row, dstWidth, colOffset, xw, out);
    R::RowC3(row, dstWidth, pixelStride, colOffset, xw, out);
  };
  auto vertical = [&](Sample* dst, Weight f, const Buffer* upper, const Buffer* lower) {
    if (packed) return R::Blend(dst, values, f, upper, lower);
    R::Blend3of4(dst, dstWidth, f, upper, lower);
  };
  LinearRows<Sample, Buffer, Weight>(pRoi, pDst, srcStep, dstStep, dstHeight, rowOffset, yWeight, rowBuffer0,
                                     rowBuffer1, horizontal, vertical);
}

}  // namespace tavix::resize
