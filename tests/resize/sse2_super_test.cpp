/*
 * Checks the SSE2-class super-sampling resize against hand-worked means. SuperC1 derives the span
 * and phase that the caller passes, then runs one-channel ResizeSuper. The tests trace rounding,
 * fractional footprints that split an edge column or row between two destination pixels, the
 * column-sum helpers against scalar sums, and a phase outside 0 to 3.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "resize/sse2_names.h"
#include "resize/sse2_super.h"

namespace tavix::resize::sse2core {
namespace {

using V = Sse2Class;

// One-channel call with the driver's values for factors given as destination/source ratios.
template <typename T>
std::vector<T> SuperC1(const std::vector<T>& src, std::int32_t width, std::int32_t height, std::int32_t dstWidth,
                       std::int32_t dstHeight, double xScale, double yScale, double superNorm) {
  std::vector<T> dst(static_cast<std::size_t>(dstWidth) * dstHeight);
  // Span is the number of source columns read, capped at the width: 3 columns at 2.5 give trunc(4
  // * 2.5) + 1 = 11, which is cut to 8.
  const std::int32_t span = std::min<std::int32_t>(static_cast<std::int32_t>((dstWidth + 1) * xScale) + 1, width);
  // A fractional x factor adds 2 and a fractional y factor adds 1, so 2.5 by 1.0 gives phase 2 and
  // halving gives phase 0.
  const std::int32_t phase =
      (xScale - std::trunc(xScale) != 0.0 ? 2 : 0) + (yScale - std::trunc(yScale) != 0.0 ? 1 : 0);
  EXPECT_EQ((ResizeSuper<V, T, 1>(src.data(), dst.data(), width * static_cast<std::int32_t>(sizeof(T)),
                                  dstWidth * static_cast<std::int32_t>(sizeof(T)), span, height, dstWidth, dstHeight,
                                  xScale, yScale, superNorm, phase)),
            kResizeOk);
  return dst;
}

TEST(Sse2Super, HalvingRoundsTheMeanHalfUp) {
  // The mean is the sum times superNorm: 10 * 0.25 = 2.5 rounds up to 3, and 1 * 0.25 rounds to 0.
  // The 16u cases give 1.5 to 2 and 1.75 to 2, and float keeps 2.5.
  EXPECT_EQ(SuperC1<std::uint8_t>({1, 2, 3, 4}, 2, 2, 1, 1, 2.0, 2.0, 0.25)[0], 3);
  EXPECT_EQ(SuperC1<std::uint8_t>({0, 0, 0, 1}, 2, 2, 1, 1, 2.0, 2.0, 0.25)[0], 0);
  EXPECT_EQ(SuperC1<std::uint16_t>({1, 1, 1, 3}, 2, 2, 1, 1, 2.0, 2.0, 0.25)[0], 2);
  EXPECT_EQ(SuperC1<std::uint16_t>({1, 2, 2, 2}, 2, 2, 1, 1, 2.0, 2.0, 0.25)[0], 2);
  EXPECT_EQ(SuperC1<float>({1, 2, 3, 4}, 2, 2, 1, 1, 2.0, 2.0, 0.25)[0], 2.5f);
}

TEST(Sse2Super, FractionalColumnsShareTheirEdgeColumn) {
  const std::vector<std::uint8_t> row8 = {10, 20, 30, 40, 50, 60, 70, 80};
  // Each output takes two whole columns and half of a shared one: (10 + 20 + 15) * 0.4 = 18, (15 +
  // 40 + 50) * 0.4 = 42 and (60 + 70 + 40) * 0.4 = 68.
  EXPECT_EQ(SuperC1<std::uint8_t>(row8, 8, 1, 3, 1, 2.5, 1.0, 0.4), (std::vector<std::uint8_t>{18, 42, 68}));
  const std::vector<float> rowf = {10, 20, 30, 40, 50, 60, 70, 80};
  EXPECT_EQ(SuperC1<float>(rowf, 8, 1, 3, 1, 2.5, 1.0, 0.4), (std::vector<float>{18.0f, 42.0f, 68.0f}));
}

// Destination row 1 of a 2.5 reduction begins with the half of source row 2 that row 0 left.
TEST(Sse2Super, FractionalRowsShareTheirEdgeRow) {
  std::vector<float> column = {0, 0, 100, 0, 0};
  // Row 0 sums 0 + 0 + 50 and row 1 sums 50 + 0 + 0, and each times 0.4 gives 20.
  const auto out = SuperC1<float>(column, 1, 5, 1, 2, 1.0, 2.5, 0.4);
  EXPECT_FLOAT_EQ(out[0], 20.0f);
  EXPECT_FLOAT_EQ(out[1], 20.0f);
}

// The column sums of every layout and a span that is not a multiple of the vector step give the
// one-column-at-a-time sums.
TEST(Sse2Super, ColumnSumsOfEveryLayoutMatchPlainSums) {
  // The source is five rows of 52 samples. The strides handed to the sum helpers are in bytes,
  // hence 2 * step and 4 * step.
  std::vector<std::uint8_t> src8(4 * 13 * 5);
  std::vector<std::uint16_t> src16(src8.size());
  std::vector<float> src32(src8.size());
  for (std::size_t i = 0; i < src8.size(); ++i) {
    src8[i] = static_cast<std::uint8_t>(i * 37 + 11);
    src16[i] = static_cast<std::uint16_t>(i * 4099 + 7);
    // Quarter steps up to 24 keep the five-row float sums exact, so they can be compared with
    // EXPECT_EQ.
    src32[i] = static_cast<float>(i % 97) * 0.25f;
  }
  struct Layout {
    std::int32_t stride;
    int channels;
  };
  for (const Layout l : {Layout{1, 1}, Layout{3, 3}, Layout{4, 3}, Layout{4, 4}}) {
    // Pixels per row: 52 with stride 1, 17 with stride 3 and 13 with stride 4.
    const std::int32_t count = 13 * 4 / l.stride;
    const std::int32_t step = 13 * 4;
    alignas(16) std::uint32_t sums8[64] = {};
    alignas(16) std::uint32_t sums16[64] = {};
    alignas(16) float sums32[64] = {};
    if (l.channels == 1) {
      SuperColumnSum_8u_C1<V>(src8.data(), step, count, 5, sums8);
      SuperColumnSum_16u_C1<V>(src16.data(), 2 * step, count, 5, sums16);
      SuperColumnSum_32f_C1<V>(src32.data(), 4 * step, count, 5, sums32);
    } else {
      SuperColumnSumPixels<V, std::uint8_t>(src8.data(), step, count, 5, sums8, l.stride, l.channels);
      SuperColumnSumPixels<V, std::uint16_t>(src16.data(), 2 * step, count, 5, sums16, l.stride, l.channels);
      SuperColumnSumPixels_32f<V>(src32.data(), 4 * step, count, 5, sums32, l.stride, l.channels);
    }
    for (std::int32_t p = 0; p < count; ++p)
      for (int c = 0; c < l.channels; ++c) {
        std::uint32_t a = 0, b = 0;
        float f = 0.0f;
        for (int r = 0; r < 5; ++r) {
          a += src8[r * step + p * l.stride + c];
          b += src16[r * step + p * l.stride + c];
          f += src32[r * step + p * l.stride + c];
        }
        // Sums are indexed by sample position, p * stride + c; the fourth sample of a 4/3 layout
        // is not checked.
        EXPECT_EQ(sums8[p * l.stride + c], a) << l.stride << " " << p;
        EXPECT_EQ(sums16[p * l.stride + c], b) << l.stride << " " << p;
        EXPECT_EQ(sums32[p * l.stride + c], f) << l.stride << " " << p;
      }
  }
}

TEST(Sse2Super, PhasesOutsideTheFourWriteNothing) {
  std::vector<std::uint8_t> src(16, 9);
  std::vector<std::uint8_t> dst(4, 77);
  // Phase 5 matches none of the four cases, so the call still reports success while the 77 fill
  // must stay untouched.
  EXPECT_EQ((ResizeSuper<V, std::uint8_t, 1>(src.data(), dst.data(), 4, 2, 4, 4, 2, 2, 2.0, 2.0, 0.25, 5)), kResizeOk);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(4, 77));
}

}  // namespace
}  // namespace tavix::resize::sse2core
