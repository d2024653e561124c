/*
 * Checks the generic super-sampling reducer on worked numbers: block averages that round halves
 * up, fractional windows that weigh the columns and rows they share, the cut of the destination to
 * the scaled region, unit factors that copy, a padding sample left alone, separate planes and an
 * unknown sample type. Most cases go through Reduce; the rest call ResizeSuperSampling directly to
 * reach the planar layout and the mode-0 reading of the factors.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "resize/super_sampling.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

// Passes one Image as an interleaved layout (planar flag 0), with the sample type taken from T and
// mode 1, the reading in which 0.5 halves the region, as every caller here expects.
template <typename T>
std::int32_t Reduce(const Image<T>& src, ImageRect roi, Image<T>& dst, double xFactor, double yFactor,
                    std::int32_t channels) {
  return ResizeSuperSampling(src.samples.data(), src.width, src.height, src.StepBytes(), roi.x, roi.y, roi.width,
                             roi.height, dst.samples.data(), dst.StepBytes(), dst.width, dst.height, xFactor, yFactor,
                             src.pixelStride, channels, SampleTypeOf<T>(), 0, 1);
}

// Block A sums to 102, so 25.5 must round up to 26; block B sums to 101, so 25.25 rounds down to
// 25.
TEST(SuperSampling, HalvingAveragesBlocksRoundingHalfUp) {
  Picture src(4, 2);
  const std::uint8_t blockA[4] = {25, 25, 26, 26};  // 102
  const std::uint8_t blockB[4] = {25, 25, 25, 26};  // 101
  for (int i = 0; i < 4; ++i) {
    std::memset(src.Pixel(i % 2, i / 2), blockA[i], 3);
    std::memset(src.Pixel(2 + i % 2, i / 2), blockB[i], 3);
  }
  Picture dst(2, 1);
  ASSERT_EQ(ResizeWhole(src, dst, 0.5, 0.5, kInterSuper), kResizeOk);
  EXPECT_EQ(dst.Pixel(0, 0)[0], 26);
  EXPECT_EQ(dst.Pixel(1, 0)[2], 25);
  const Picture white(4, 4, 255);
  Picture out(2, 2);
  ASSERT_EQ(ResizeWhole(white, out, 0.5, 0.5, kInterSuper), kResizeOk);
  for (auto b : out.bytes) EXPECT_EQ(b, 255);
}

TEST(SuperSampling, FractionalScalesWeighTheSharedPixels) {
  Image<std::uint8_t> src(4, 1, 1);
  src.samples = {0, 60, 120, 240};
  Image<std::uint8_t> dst(3, 1, 1);
  // At 0.75 each window spans 4/3 columns: 0 + 60/3 = 20, 60·2/3 + 120·2/3 = 120 and 120/3 + 240 =
  // 280, times 0.75, give 15, 90 and 210.
  ASSERT_EQ(Reduce(src, {0, 0, 4, 1}, dst, 0.75, 1.0, 1), kResizeOk);
  EXPECT_EQ(dst.samples, (std::vector<std::uint8_t>{15, 90, 210}));
}

TEST(SuperSampling, RowsRepeatTheirPatternEveryTwoRowsAtTwoAndAHalf) {
  Image<std::uint16_t> src(1, 10, 1);
  for (int i = 0; i < 10; ++i) src.samples[i] = static_cast<std::uint16_t>(10 * i);
  Image<std::uint16_t> dst(1, 4, 1);
  ASSERT_EQ(Reduce(src, {0, 0, 1, 10}, dst, 1.0, 0.4, 1), kResizeOk);
  // (0 + 10 + 20 / 2), (20 / 2 + 30 + 40), (50 + 60 + 70 / 2), (70 / 2 + 80 + 90), each x 0.4.
  EXPECT_EQ(dst.samples, (std::vector<std::uint16_t>{8, 32, 58, 82}));
}

// A single-row horizontal case: written is how many leading destination columns must change, while
// the rest keep the 0xEE fill.
struct CutCase {
  const char* name;
  std::int32_t srcWidth;
  ImageRect roi;
  double xFactor;
  std::int32_t dstWidth;
  std::int32_t written;
};

// 0.3 of ten columns gives 3. A 40-wide region from column 90 of a 100-wide picture is clipped to
// 10 and halved to 5. 100 halved to 50 is cut to the 10-column destination. Factor 1.0 writes only
// the region's 7 columns.
const CutCase kCutCases[] = {
    {"0.3 of ten columns", 10, {0, 0, 10, 1}, 0.3, 6, 3},
    {"region past the picture", 100, {90, 0, 40, 1}, 0.5, 20, 5},
    {"smaller destination crops", 100, {0, 0, 100, 1}, 0.5, 10, 10},
    {"factor 1.0 wider destination", 7, {0, 0, 7, 1}, 1.0, 12, 7},
};

TEST(SuperSampling, DestinationIsCutToTheScaledRegion) {
  for (const auto& c : kCutCases) {
    Image<std::uint8_t> src(c.srcWidth, 1, 1);
    // Samples are even and at most 198, so no average can equal 0xEE, and a written column never
    // looks like the fill.
    for (std::int32_t i = 0; i < c.srcWidth; ++i) src.samples[i] = static_cast<std::uint8_t>(i * 2);
    Image<std::uint8_t> dst(c.dstWidth, 1, 1, 0xEE);
    ASSERT_EQ(Reduce(src, c.roi, dst, c.xFactor, 1.0, 1), kResizeOk) << c.name;
    for (std::int32_t j = 0; j < c.dstWidth; ++j)
      EXPECT_EQ(dst.samples[j] == 0xEE, j >= c.written) << c.name << " column " << j;
  }
}

TEST(SuperSampling, UnitFactorsCopyTheRegion) {
  Image<float> src(6, 5, 4);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<float>(i) * 0.25f;
  Image<float> dst(4, 3, 4, -1.0f);
  // The region asks for 9 by 9 from (1, 1), but the picture leaves 5 by 4; the 4 by 3 destination
  // holds that region's top-left part, 16 bytes per pixel.
  ASSERT_EQ(Reduce(src, {1, 1, 9, 9}, dst, 1.0, 1.0, 4), kResizeOk);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(0, std::memcmp(dst.At(x, y), src.At(x + 1, y + 1), 16));
}

TEST(SuperSampling, UniformFloatPicturesKeepTheirValue) {
  for (double factor : {0.5, 0.75, 0.3}) {
    Image<float> src(12, 12, 3, 3.25f);
    Image<float> dst(12, 12, 3, 0.0f);
    ASSERT_EQ(Reduce(src, {0, 0, 12, 12}, dst, factor, factor, 3), kResizeOk);
    // Only the corner the scaled region covers is checked: 6, 9, or 3, since 12 × 0.3 = 3.6
    // truncates.
    const auto n = static_cast<std::int32_t>(12 * factor + 0.0000001);
    for (std::int32_t y = 0; y < n; ++y)
      for (std::int32_t x = 0; x < n; ++x)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(dst.At(x, y)[c], 3.25f, 1e-5) << factor;
  }
}

TEST(SuperSampling, ThreeOfFourSamplesLeaveTheFourthAlone) {
  Image<std::uint16_t> src(8, 8, 4, 1000);
  Image<std::uint16_t> dst(3, 3, 4, 7);
  // Pixel stride 4 with 3 channels; 8 × 0.4 = 3.2 gives 3 by 3 pixels, and the fourth sample of
  // each must keep its 7.
  ASSERT_EQ(Reduce(src, {0, 0, 8, 8}, dst, 0.4, 0.4, 3), kResizeOk);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 3; ++x) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.At(x, y)[c], 1000);
      EXPECT_EQ(dst.At(x, y)[3], 7);
    }
}

// A region shorter than one destination row's share still gets one row; the part of its area past
// the region takes the region's last row and column.
TEST(SuperSampling, AreaPastTheRegionRepeatsItsLastRowAndColumn) {
  Image<std::uint8_t> src(3, 2, 1);
  src.samples = {10, 20, 30, 40, 50, 60};
  Image<std::uint8_t> dst(1, 1, 1);
  ASSERT_EQ(Reduce(src, {0, 0, 3, 2}, dst, 0.25, 0.25, 1), kResizeOk);
  // Columns 0, 1, 2, 2 of rows 0, 1, 1, 1: (10 + 20 + 30 + 30) + 3 (40 + 50 + 60 + 60) = 720, / 16.
  EXPECT_EQ(dst.samples[0], 45);
}

TEST(SuperSampling, PlanesAreReducedOneByOne) {
  std::vector<std::vector<std::uint8_t>> planes(3, std::vector<std::uint8_t>(16));
  std::vector<std::vector<std::uint8_t>> out(3, std::vector<std::uint8_t>(4, 0));
  const void* src[3];
  void* dst[3];
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < 16; ++i) planes[p][i] = static_cast<std::uint8_t>(p * 50 + i);
    src[p] = planes[p].data();
    dst[p] = out[p].data();
  }
  // The planar call uses arrays of plane pointers, 4-byte source rows, 2-byte destination rows and
  // planar flag 1. Each 2 by 2 block of base + i averages 2.5, 4.5, 10.5 or 12.5, which round up
  // to base + 3, 5, 11 and 13.
  ASSERT_EQ(ResizeSuperSampling(src, 4, 4, 4, 0, 0, 4, 4, dst, 2, 2, 2, 0.5, 0.5, 3, 3, kSample8u, 1, 1), kResizeOk);
  for (int p = 0; p < 3; ++p) {
    const int base = p * 50;
    EXPECT_EQ(out[p], (std::vector<std::uint8_t>{static_cast<std::uint8_t>(base + 3), static_cast<std::uint8_t>(base + 5),
                                                 static_cast<std::uint8_t>(base + 11),
                                                 static_cast<std::uint8_t>(base + 13)}));
  }
}

// With factors read as source pixels per destination pixel, a cut that would come out wider than the
// destination region keeps the region's width.
TEST(SuperSampling, SourcePerDestinationFactorsNeverWidenTheDestination) {
  Image<std::uint8_t> src(1, 1, 1, 90);
  std::vector<std::uint8_t> dst(4, 0xEE);
  // Mode 0 with a one-pixel region and a destination 2 wide in a 4-byte row: column 0 is written,
  // and bytes 2 and 3 past the width stay 0xEE.
  ASSERT_EQ(ResizeSuperSampling(src.samples.data(), 1, 1, 1, 0, 0, 1, 1, dst.data(), 4, 2, 1, 0.5, 1.0, 1, 1,
                                kSample8u, 0, 0),
            kResizeOk);
  EXPECT_NE(dst[0], 0xEE);
  EXPECT_EQ(dst[2], 0xEE);
  EXPECT_EQ(dst[3], 0xEE);
}

TEST(SuperSampling, UnknownSampleTypeWritesNothing) {
  Image<std::uint8_t> src(4, 4, 3, 9);
  Image<std::uint8_t> dst(2, 2, 3, 1);
  // Sample type 7 still returns kResizeOk, yet every destination byte keeps its fill of 1.
  EXPECT_EQ(ResizeSuperSampling(src.samples.data(), 4, 4, 12, 0, 0, 4, 4, dst.samples.data(), 6, 2, 2, 0.5, 0.5, 3, 3,
                                7, 0, 1),
            kResizeOk);
  for (auto b : dst.samples) EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace tavix::resize::test
