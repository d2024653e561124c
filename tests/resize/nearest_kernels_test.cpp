/*
 * Checks nearest-neighbour resizing through ResizeWhole, Engine and ResizeEngine. The tests cover
 * which source column each destination pixel takes, region edges and extreme factors, and that
 * samples beyond the requested channels are left untouched. They also check that float bit
 * patterns and planar data arrive unchanged, and that the packed three-byte path matches the
 * per-pixel copy. Each expected column list fits floor((j + 0.5) / factor), the source column
 * under the centre of destination pixel j.
 */
#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

struct ColumnCase {
  const char* name;
  std::int32_t srcWidth;
  double xFactor;
  std::vector<std::int32_t> columns;
};

// Halving gives (0 + 0.5) / 0.5 = 1, then 3 and 5. A third gives 1.5, 4.5 and 7.5, which take
// columns 1, 4 and 7. Tripling gives 0.17, 0.5 and 0.83, which all take column 0.
const ColumnCase kColumnCases[] = {
    {"doubled", 4, 2.0, {0, 0, 1, 1, 2, 2, 3, 3}},
    {"halved", 10, 0.5, {1, 3, 5, 7, 9}},
    {"a third", 9, 1.0 / 3.0, {1, 4, 7}},
    {"tripled", 2, 3.0, {0, 0, 0, 1, 1, 1}},
};

TEST(NearestKernels, TakeTheSourceColumnUnderEachCentre) {
  for (const auto& c : kColumnCases) {
    const Picture src = PatternPicture(c.srcWidth, 1);
    Picture dst(static_cast<std::int32_t>(c.columns.size()), 1);
    ASSERT_EQ(ResizeWhole(src, dst, c.xFactor, 1.0, kInterNearest), kResizeOk) << c.name;
    for (std::size_t j = 0; j < c.columns.size(); ++j)
      EXPECT_EQ(0, std::memcmp(dst.Pixel(static_cast<std::int32_t>(j), 0), src.Pixel(c.columns[j], 0), 3))
          << c.name << " column " << j;
  }
}

TEST(NearestKernels, HugeFactorsStayInsideTheRegion) {
  Image<std::uint8_t> src(3, 2, 1);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<std::uint8_t>(i + 1);
  Image<std::uint8_t> dst(4, 2, 1);
  // At factor 6e6 every centre falls in the region's first column, x = 1, so each row repeats 2 or
  // 5.
  ASSERT_EQ(Engine(src, {1, 0, 2, 2}, dst, 6.0e6, 1.0, 1, kInterNearest), kResizeOk);
  EXPECT_EQ(dst.samples, (std::vector<std::uint8_t>{2, 2, 2, 2, 5, 5, 5, 5}));
}

// Shrinking a one-column region puts the centre on the column right of it: the region's
// own last column is taken instead.
TEST(NearestKernels, ACentrePastTheRegionTakesItsLastColumn) {
  Image<std::uint8_t> src(2, 1, 1);
  src.samples = {7, 9};
  Image<std::uint8_t> dst(1, 1, 1);
  // The centre (0 + 0.5) / 0.5 = 1 is the image's second column, outside the one-column region, so
  // 7 is expected rather than 9.
  ASSERT_EQ(Engine(src, {0, 0, 1, 1}, dst, 0.5, 1.0, 1, kInterNearest), kResizeOk);
  EXPECT_EQ(dst.samples, (std::vector<std::uint8_t>{7}));
}

TEST(NearestKernels, ThreeOfFourSamplesLeaveTheFourthAlone) {
  Image<std::uint16_t> src(5, 3, 4);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<std::uint16_t>(i * 7);
  Image<std::uint16_t> dst(10, 6, 4, 0xBEEF);
  // Only three of the four samples are resized; 0xBEEF in the fourth shows that the destination
  // sample was never written.
  ASSERT_EQ(EngineWhole(src, dst, 2.0, 2.0, 3, kInterNearest), kResizeOk);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 10; ++x) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.At(x, y)[c], src.At(x / 2, y / 2)[c]);
      EXPECT_EQ(dst.At(x, y)[3], 0xBEEF);
    }
}

TEST(NearestKernels, FourChannelsCopyAllFourSamples) {
  Image<std::uint8_t> src(3, 3, 4);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<std::uint8_t>(i * 5 + 1);
  Image<std::uint8_t> dst(6, 3, 4);
  ASSERT_EQ(EngineWhole(src, dst, 2.0, 1.0, 4, kInterNearest), kResizeOk);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 6; ++x) EXPECT_EQ(0, std::memcmp(dst.At(x, y), src.At(x / 2, y), 4));
}

TEST(NearestKernels, FloatPatternsArriveUnchanged) {
  // The patterns are compared bit for bit, so each must arrive exactly as stored.
  const std::uint32_t patterns[] = {0x7FA00001u, 0xFFC12345u, 0x80000000u, 0x00000001u, 0x7F800000u, 0x3F800000u};
  Image<float> src(6, 1, 1);
  for (int i = 0; i < 6; ++i) src.samples[i] = std::bit_cast<float>(patterns[i]);
  Image<float> dst(12, 2, 1);
  ASSERT_EQ(EngineWhole(src, dst, 2.0, 2.0, 1, kInterNearest), kResizeOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(std::bit_cast<std::uint32_t>(*dst.At(x, y)), patterns[x / 2]);
}

TEST(NearestKernels, EveryPlaneOfPlanarDataIsScaled) {
  // Each plane holds p x 100 + i, so a value taken from the wrong plane would show; the
  // destinations start at -1.
  std::vector<std::vector<float>> planes(4, std::vector<float>(4 * 2));
  std::vector<std::vector<float>> out(4, std::vector<float>(8 * 4, -1.0f));
  const void* src[4];
  void* dst[4];
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 8; ++i) planes[p][i] = static_cast<float>(p * 100 + i);
    src[p] = planes[p].data();
    dst[p] = out[p].data();
  }
  // Four planes of 4 x 2 floats are doubled to 8 x 4, and each plane is scaled alone into its own
  // buffer.
  ASSERT_EQ(ResizeEngine(src, 4, 2, 16, 0, 0, 4, 2, dst, 32, 8, 4, 2.0, 2.0, 0.0, 0.0, 4, 4, kSample32f, 1,
                         kInterNearest, 1),
            kResizeOk);
  for (int p = 0; p < 4; ++p)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(out[p][y * 8 + x], planes[p][(y / 2) * 4 + x / 2]);
}

}  // namespace
}  // namespace tavix::resize::test

namespace tavix::resize::test {
namespace {

// Factors read as source pixels per destination pixel: 0.5 doubles, and the destination is cut to
// the scaled region.
TEST(NearestKernels, SourcePerDestinationFactors) {
  Image<std::uint8_t> src(4, 1, 1);
  src.samples = {10, 20, 30, 40};
  Image<std::uint8_t> dst(12, 1, 1, 0xEE);
  // The 4 source pixels at factor 0.5 fill 4 / 0.5 = 8 columns, with each source pixel repeated
  // twice.
  ASSERT_EQ(ResizeEngine(src.samples.data(), 4, 1, 4, 0, 0, 4, 1, dst.samples.data(), 12, 12, 1, 0.5, 1.0, 0.0, 0.0,
                         1, 1, kSample8u, 0, kInterNearest, 0),
            kResizeOk);
  EXPECT_EQ(dst.samples, (std::vector<std::uint8_t>{10, 10, 20, 20, 30, 30, 40, 40, 0xEE, 0xEE, 0xEE, 0xEE}));
}

}  // namespace
}  // namespace tavix::resize::test

namespace tavix::resize::test {
namespace {

// Packed three-byte pixels take the run and wide-move paths; the same picture spread over
// four-byte pixels takes the plain per-pixel copy. Widths sit around the run table's capacity, the
// longest run copied whole and the row's end; the source rows end exactly at the buffer's end.
TEST(NearestKernels, PackedPixelsMatchThePlainCopy) {
  struct Case {
    std::int32_t srcWidth, dstWidth, roiX;
  };
  // {30, 29, 0} shrinks slightly, non-zero roiX values start the region inside the image, and the
  // 1023..1025 group straddles a width of 1024.
  const Case cases[] = {{1, 1, 0},       {1, 7, 0},       {2, 3, 0},      {2, 5, 0},       {3, 7, 0},
                        {4, 9, 0},       {4, 11, 0},      {5, 12, 0},     {5, 13, 0},      {7, 20, 0},
                        {11, 30, 0},     {11, 31, 0},     {12, 30, 2},    {40, 60, 0},     {40, 80, 3},
                        {40, 100, 0},    {40, 120, 0},    {40, 121, 0},   {40, 160, 0},    {704, 1920, 0},
                        {1023, 2046, 0}, {1024, 2048, 0}, {1025, 2050, 0}, {1030, 2900, 5}, {30, 29, 0}};
  for (const auto& c : cases) {
    // The image is the region plus roiX columns on the left, so the region always ends on the
    // image's last column.
    const std::int32_t width = c.srcWidth + c.roiX;
    Image<std::uint8_t> packed(width, 6, 3);
    Image<std::uint8_t> spread(width, 6, 4);
    for (std::int32_t y = 0; y < 6; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        for (int s = 0; s < 3; ++s) packed.At(x, y)[s] = spread.At(x, y)[s] = static_cast<std::uint8_t>(x * 7 + y * 50 + s);
    // Heights give one new source row, several without repeats, and groups of new rows with repeats
    // between them.
    for (const std::int32_t height : {1, 2, 5, 8, 13}) {
      Image<std::uint8_t> got(c.dstWidth, height, 3, 0xEE);
      Image<std::uint8_t> want(c.dstWidth, height, 4, 0xEE);
      // The x factor is destination width over region width and the y factor is height / 6. So 13
      // rows repeat some of the six source rows while 5 rows skip one.
      const double xFactor = static_cast<double>(c.dstWidth) / c.srcWidth;
      const ImageRect roi{c.roiX, 0, c.srcWidth, 6};
      ASSERT_EQ(Engine(packed, roi, got, xFactor, height / 6.0, 3, kInterNearest), kResizeOk);
      ASSERT_EQ(Engine(spread, roi, want, xFactor, height / 6.0, 3, kInterNearest), kResizeOk);
      // Only the first three bytes of each destination pixel are compared, the samples that both
      // layouts resize.
      for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < c.dstWidth; ++x)
          ASSERT_EQ(0, std::memcmp(got.At(x, y), want.At(x, y), 3))
              << c.srcWidth << " to " << c.dstWidth << "x" << height << " from " << c.roiX << " at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tavix::resize::test
