#include <cmath>

#include <gtest/gtest.h>

#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

struct DoublingCase {
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t> want;
};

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

TEST(LinearKernels, WeightZeroRowsAndUnitFactorsCopy) {
  const Picture src = PatternPicture(31, 9);
  Picture dst(31, 9);
  ASSERT_EQ(ResizeWhole(src, dst, 1.0, 1.0, kInterLinear), kResizeOk);
  EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(LinearKernels, RegionOnTheLastRowRepeatsIt) {
  const Picture src = PatternPicture(6, 4);
  Picture dst(6, 3);
  ASSERT_EQ(vazeZedavu_8u_C3R(src.bytes.data(), {6, 4}, src.Step(), {0, 3, 6, 1}, dst.bytes.data(), dst.Step(),
                              {6, 3}, 1.0, 3.0, kInterLinear),
            kResizeOk);
  for (std::int32_t y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(dst.Pixel(0, y), src.Pixel(0, 3), 18));
}

TEST(LinearKernels, SixteenBitSamplesUseFourteenBitWeights) {
  Image<std::uint16_t> src(2, 2, 1);
  src.samples = {0, 0, 65535, 65535};
  Image<std::uint16_t> dst(2, 4, 1);
  ASSERT_EQ(EngineWhole(src, dst, 1.0, 2.0, 1, kInterLinear), kResizeOk);
  const int weights[] = {0, 5461, 10922, 16384};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(*dst.At(1, y), (65535 * weights[y] + 8192) >> 14) << "row " << y;

  Image<std::uint16_t> full(7, 5, 3, 65535);
  Image<std::uint16_t> out(13, 8, 3);
  ASSERT_EQ(EngineWhole(full, out, 1.9, 1.7, 3, kInterLinear), kResizeOk);
  for (auto v : out.samples) ASSERT_EQ(v, 65535);
}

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
