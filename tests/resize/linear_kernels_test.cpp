/*
 * Checks bilinear resizing through ResizeWhole, vazeZedavu_8u_C3R and Engine. Destination index i
 * sits at source position i x (n - 1) / (n x factor - 1). Its whole part picks a pixel pair and
 * its fraction, in 14-bit units, weighs the two. When the pair would start on the image's last
 * pixel, it moves one back and puts full weight on that pixel. The horizontal pass keeps sample x
 * 64 with rounding, the vertical blend rounds away the remaining 20 bits, and LinearAxis rebuilds
 * these tables so the sliding-row test can check each pixel.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

struct DoublingCase {
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t> want;
};

// Doubling three rows gives step 2 / 5, so positions 0, 0.4, 0.8, 1.2, 1.6 and 2.0 yield 0, 40,
// 80, 100 + 0.2 x 155 = 131, 193, and 255 on the last row. At 0.4 the weight is 6553 and the
// horizontal values are 0 and 6400, so (6400 x 6553 + 524288) >> 20 = 40.
const DoublingCase kDoublingCases[] = {
    {{0, 255}, {0, 85, 170, 255}},
    {{0, 100, 255}, {0, 40, 80, 131, 193, 255}},
    {{7, 7, 7}, {7, 7, 7, 7, 7, 7}},
};

TEST(LinearKernels, DoublingBlendsNeighbouringRows) {
  for (const auto& c : kDoublingCases) {
    const auto h = static_cast<std::int32_t>(c.rows.size());
    Picture src(3, h);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < 3; ++x) std::memset(src.Pixel(x, y), c.rows[y], 3);
    Picture dst(3, 2 * h);
    ASSERT_EQ(ResizeWhole(src, dst, 1.0, 2.0, kInterLinear), kResizeOk);
    for (std::int32_t y = 0; y < 2 * h; ++y)
      for (std::int32_t x = 0; x < 3; ++x)
        for (int s = 0; s < 3; ++s) EXPECT_EQ(dst.Pixel(x, y)[s], c.want[y]) << "row " << y;
  }
}

// The width stays 720, so no column is blended and channel 0 survives exactly. Row 575 lands on
// position 287, the last row, whose moved pair puts full weight on it.
TEST(LinearKernels, FieldOf720x288KeepsColumnsAndEndRows) {
  const Picture src = PatternPicture(720, 288);
  Picture dst(720, 576);
  ASSERT_EQ(ResizeWhole(src, dst, 1.0, 2.0, kInterLinear), kResizeOk);
  EXPECT_EQ(0, std::memcmp(dst.Pixel(0, 0), src.Pixel(0, 0), 720 * 3));
  EXPECT_EQ(0, std::memcmp(dst.Pixel(0, 575), src.Pixel(0, 287), 720 * 3));
  // Channel 0 holds the column number, the same on every row, so unblended columns keep it exactly.
  for (std::int32_t y = 0; y < 576; ++y)
    for (std::int32_t x = 0; x < 720; ++x) ASSERT_EQ(dst.Pixel(x, y)[0], static_cast<std::uint8_t>(x));
}

// A factor of 1 gives step 1, so every position is whole with weight 0. The last row takes the
// moved pair at full weight, so it copies as well.
TEST(LinearKernels, WeightZeroRowsAndUnitFactorsCopy) {
  const Picture src = PatternPicture(31, 9);
  Picture dst(31, 9);
  ASSERT_EQ(ResizeWhole(src, dst, 1.0, 1.0, kInterLinear), kResizeOk);
  EXPECT_EQ(dst.bytes, src.bytes);
}

// A one-row region gives n x factor = 3, step 0 and position 0 everywhere. Row 3 is the image's
// last, so each output row blends the pair (2, 3) at full weight, which is row 3.
TEST(LinearKernels, RegionOnTheLastRowRepeatsIt) {
  const Picture src = PatternPicture(6, 4);
  Picture dst(6, 3);
  ASSERT_EQ(vazeZedavu_8u_C3R(src.bytes.data(), {6, 4}, src.Step(), {0, 3, 6, 1}, dst.bytes.data(), dst.Step(),
                              {6, 3}, 1.0, 3.0, kInterLinear),
            kResizeOk);
  for (std::int32_t y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(dst.Pixel(0, y), src.Pixel(0, 3), 18));
}

// Rows 0 and 65535 doubled give step 1/3 and weights trunc(16384 / 3) = 5461, 10922 and, on the
// last row, 16384. The expected value adds 8192 before dropping the 14 weight bits.
TEST(LinearKernels, SixteenBitSamplesUseFourteenBitWeights) {
  Image<std::uint16_t> src(2, 2, 1);
  src.samples = {0, 0, 65535, 65535};
  Image<std::uint16_t> dst(2, 4, 1);
  ASSERT_EQ(EngineWhole(src, dst, 1.0, 2.0, 1, kInterLinear), kResizeOk);
  const int weights[] = {0, 5461, 10922, 16384};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(*dst.At(1, y), (65535 * weights[y] + 8192) >> 14) << "row " << y;

  // A constant maximum must stay 65535 at any factors, since each pair's two weights add up to
  // 16384.
  Image<std::uint16_t> full(7, 5, 3, 65535);
  Image<std::uint16_t> out(13, 8, 3);
  ASSERT_EQ(EngineWhole(full, out, 1.9, 1.7, 3, kInterLinear), kResizeOk);
  for (auto v : out.samples) ASSERT_EQ(v, 65535);
}

// In both the byte and the float run, the unresized fourth sample must keep its prefilled value.
TEST(LinearKernels, ThreeOfFourSamplesLeaveTheFourthAlone) {
  Image<std::uint8_t> src8(5, 4, 4);
  Image<float> src32(5, 4, 4);
  for (std::size_t i = 0; i < src8.samples.size(); ++i) {
    src8.samples[i] = static_cast<std::uint8_t>(i * 11);
    src32.samples[i] = static_cast<float>(i) * 0.5f;
  }
  Image<std::uint8_t> dst8(9, 7, 4, 0x5A);
  Image<float> dst32(9, 7, 4, -42.0f);
  ASSERT_EQ(EngineWhole(src8, dst8, 1.8, 1.75, 3, kInterLinear), kResizeOk);
  ASSERT_EQ(EngineWhole(src32, dst32, 1.8, 1.75, 3, kInterLinear), kResizeOk);
  for (std::int32_t y = 0; y < 7; ++y)
    for (std::int32_t x = 0; x < 9; ++x) {
      EXPECT_EQ(dst8.At(x, y)[3], 0x5A);
      EXPECT_EQ(dst32.At(x, y)[3], -42.0f);
    }
  // The three processed samples match a four-channel run on the same picture.
  Image<std::uint8_t> all(9, 7, 4);
  ASSERT_EQ(EngineWhole(src8, all, 1.8, 1.75, 4, kInterLinear), kResizeOk);
  for (std::int32_t y = 0; y < 7; ++y)
    for (std::int32_t x = 0; x < 9; ++x) EXPECT_EQ(0, std::memcmp(dst8.At(x, y), all.At(x, y), 3));
}

// Rows -5 and 10 doubled sit at positions 0, 1/3, 2/3 and 1, giving -5, 0, 5 and 10, so negative
// float results are kept.
TEST(LinearKernels, FloatSamplesAreNotClamped) {
  Image<float> src(2, 2, 1);
  src.samples = {-5.0f, -5.0f, 10.0f, 10.0f};
  Image<float> dst(2, 4, 1);
  ASSERT_EQ(EngineWhole(src, dst, 1.0, 2.0, 1, kInterLinear), kResizeOk);
  EXPECT_FLOAT_EQ(*dst.At(0, 0), -5.0f);
  EXPECT_NEAR(*dst.At(0, 1), 0.0f, 1e-5);
  EXPECT_NEAR(*dst.At(0, 2), 5.0f, 1e-5);
  EXPECT_FLOAT_EQ(*dst.At(0, 3), 10.0f);
}

}  // namespace
}  // namespace tavix::resize::test

namespace tavix::resize::test {
namespace {

// One axis of the linear tables, written out from the rule: whole part, the image's last pixel
// moving the pair one pixel back with full weight on the far pixel.
std::vector<std::pair<std::int32_t, std::int32_t>> LinearAxis(std::int32_t n, std::int32_t origin,
                                                              std::int32_t image, double factor,
                                                              std::int32_t count) {
  // The last-pixel test uses the image size, not the region's, so a region ending inside the image
  // pairs its last pixel with the one after it. Weights truncate after an epsilon, so fraction 0.4
  // gives 6553.
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  const double step = n * factor > 1 ? (n - 1) / (n * factor - 1) : 0.0;
  double v = 0;
  for (std::int32_t i = 0; i < count; ++i, v += step) {
    const std::int32_t r = static_cast<std::int32_t>(v + 0.0000001);
    if (origin + r == image - 1) {
      out.push_back({origin + r - 1, 16384});
    } else {
      out.push_back({origin + r, static_cast<std::int32_t>((v - r) * 16384 + 0.0000001)});
    }
  }
  return out;
}

TEST(LinearKernels, SlidingRowsMatchThePerPixelRule) {
  Image<std::uint8_t> src(17, 15, 3);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<std::uint8_t>(i * 2654435761u >> 11);
  struct Case {
    ImageRect roi;
    double xFactor, yFactor;
  };
  // The cases cover whole-image growth and shrink, an inner region, one touching the bottom, the
  // last row alone, and the last column alone at factor 4.
  const Case cases[] = {{{0, 0, 17, 15}, 2.3, 2.3}, {{0, 0, 17, 15}, 0.3, 0.2}, {{3, 2, 9, 8}, 1.7, 0.6},
                        {{5, 10, 12, 5}, 0.9, 3.1}, {{0, 14, 17, 1}, 1.3, 2.0}, {{16, 0, 1, 15}, 4.0, 1.0}};
  for (const auto& c : cases) {
    const std::int32_t w = std::min(c.roi.width, 17 - c.roi.x);
    const std::int32_t h = std::min(c.roi.height, 15 - c.roi.y);
    const auto dw = std::max(static_cast<std::int32_t>(w * c.xFactor + 0.0000001), 1);
    const auto dh = std::max(static_cast<std::int32_t>(h * c.yFactor + 0.0000001), 1);
    Image<std::uint8_t> dst(dw, dh, 3);
    ASSERT_EQ(Engine(src, c.roi, dst, c.xFactor, c.yFactor, 3, kInterLinear), kResizeOk);
    const auto rows = LinearAxis(h, c.roi.y, 15, c.yFactor, dh);
    const auto cols = LinearAxis(w, c.roi.x, 17, c.xFactor, dw);
    for (std::int32_t k = 0; k < dh; ++k)
      for (std::int32_t j = 0; j < dw; ++j)
        for (int s = 0; s < 3; ++s) {
          // The horizontal value keeps 6 fraction bits, the 14 weight bits minus the 8 shifted
          // out, so an unblended sample s gives s x 64.
          auto horizontal = [&](std::int32_t y) {
            const int a = src.At(cols[j].first, y)[s];
            const int b = src.At(cols[j].first + 1, y)[s];
            return (a * (16384 - cols[j].second) + b * cols[j].second + 128) >> 8;
          };
          const int f = rows[k].second;
          // The vertical blend adds half of 2^20 and shifts by 20, dropping the 14 weight bits and
          // the 6 bits kept from the horizontal pass.
          const int want = (horizontal(rows[k].first) * (16384 - f) + horizontal(rows[k].first + 1) * f + 524288) >> 20;
          ASSERT_EQ(dst.At(j, k)[s], want) << "region " << c.roi.x << "," << c.roi.y << " at " << j << "," << k;
        }
  }
}

}  // namespace
}  // namespace tavix::resize::test
