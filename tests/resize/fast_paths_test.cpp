#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "guard_page_fixture.h"
#include "resize/fast_byte_blend.h"
#include "resize/fast_nearest_c3.h"
#include "resize/fast_path_level.h"
#include "resize/linear_rows.h"
#include "resize/resize.h"
#include "resize/resize_engine.h"

namespace tavix::resize::test {
namespace {

constexpr FastPathLevel kFastLevels[] = {FastPathLevel::kSsse3, FastPathLevel::kAvx2};

// Runs `body` once per fast level the processor supports, with that level active; the level the
// process had is back afterwards.
template <typename Body>
void ForEachFastLevel(Body body) {
  const FastPathLevel before = ActiveFastPathLevel();
  for (const FastPathLevel level : kFastLevels) {
    if (SetFastPathLevel(level) != level) continue;
    SCOPED_TRACE(testing::Message() << "level " << static_cast<int>(level));
    body();
  }
  SetFastPathLevel(before);
}

struct ResizeCase {
  std::int32_t interpolation;
  const char* name;
  std::int32_t srcWidth, srcHeight;
  ImageRect roi;  // may reach past the picture: the engine clamps it
  std::int32_t dstWidth, dstHeight;
  std::int32_t dstPadding;  // bytes after each destination row, left alone by every path
  double xFactor, yFactor;
  std::int32_t dstOffset = 0;  // bytes the destination starts past a 64-byte boundary
};

// Zeroed bytes starting on a 64-byte boundary, so a case sets where its rows fall in cache lines.
class AlignedBlock {
 public:
  explicit AlignedBlock(std::size_t bytes) : bytes_(bytes + 64) {}
  std::uint8_t* data() {
    const auto at = reinterpret_cast<std::uintptr_t>(bytes_.data());
    return bytes_.data() + (64 - at % 64) % 64;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A patterned picture of the case's source size.
std::vector<std::uint8_t> Source(const ResizeCase& c) {
  std::vector<std::uint8_t> src(static_cast<std::size_t>(c.srcWidth) * c.srcHeight * 3);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 151 + (i >> 7) * 29);
  return src;
}

// Destination bytes of the generic entry on a patterned picture, padding bytes set to 0xCD first.
std::vector<std::uint8_t> ResizeAt(FastPathLevel level, const ResizeCase& c) {
  const FastPathLevel before = ActiveFastPathLevel();
  SetFastPathLevel(level);
  const std::vector<std::uint8_t> src = Source(c);
  const std::int32_t dstStep = c.dstWidth * 3 + c.dstPadding;
  const std::size_t bytes = static_cast<std::size_t>(dstStep) * c.dstHeight;
  AlignedBlock block(c.dstOffset + bytes);
  std::uint8_t* dst = block.data() + c.dstOffset;
  std::memset(dst, 0xCD, bytes);
  const std::int32_t status = ResizeGeneric(src.data(), {c.srcWidth, c.srcHeight}, c.srcWidth * 3, c.roi, dst, dstStep,
                                            {c.dstWidth, c.dstHeight}, c.xFactor, c.yFactor, c.interpolation);
  SetFastPathLevel(before);
  EXPECT_EQ(status, kResizeOk) << c.name;
  return {dst, dst + bytes};
}

// The main window's zoom to the screen and its line doubling, among odd sizes, clamped regions,
// padded rows, other factors (single rows and pairs of rows between the same source rows when
// doubling) and sizes where a shuffle window cannot hold a piece's bytes (the scalar gather runs).
const ResizeCase kCases[] = {
    {kInterNearest, "704x480 to 1920x1080", 704, 480, {0, 0, 704, 480}, 1920, 1080, 0, 1920.0 / 704, 1080.0 / 480},
    {kInterNearest, "704x240 to 1920x1080", 704, 240, {0, 0, 704, 240}, 1920, 1080, 0, 1920.0 / 704, 1080.0 / 240},
    {kInterNearest, "352x240 to 1366x768", 352, 240, {0, 0, 352, 240}, 1366, 768, 0, 1366.0 / 352, 768.0 / 240},
    {kInterNearest, "odd 7x5 to 19x13", 7, 5, {0, 0, 7, 5}, 19, 13, 0, 19.0 / 7, 13.0 / 5},
    {kInterNearest, "odd 33x17 to 91x41 padded", 33, 17, {0, 0, 33, 17}, 91, 41, 5, 91.0 / 33, 41.0 / 17},
    {kInterNearest, "region clamped at the right and bottom", 40, 30, {29, 21, 20, 20}, 37, 23, 3, 3.0, 3.0},
    {kInterNearest, "region inside", 64, 48, {5, 7, 21, 13}, 63, 39, 0, 3.0, 3.0},
    {kInterNearest, "one and a half", 101, 11, {0, 0, 101, 11}, 151, 16, 1, 1.5, 1.5},
    {kInterNearest, "six bytes of source", 2, 2, {0, 0, 2, 2}, 9, 3, 0, 4.5, 1.5},
    {kInterNearest, "one-to-one copy", 50, 4, {0, 0, 50, 4}, 50, 4, 0, 1.0, 1.0},
    {kInterNearest, "reduction", 100, 9, {0, 0, 100, 9}, 37, 5, 0, 0.37, 0.55},
    {kInterNearest, "704x240 to 1920x1080 off a line by 1", 704, 240, {0, 0, 704, 240}, 1920, 1080, 0, 1920.0 / 704,
     1080.0 / 240, 1},
    {kInterNearest, "odd 705x241 to 1921x1093 padded, off by 37", 705, 241, {0, 0, 705, 241}, 1921, 1093, 5,
     1921.0 / 705, 1093.0 / 241, 37},
    {kInterNearest, "rows narrower than a cache line", 6, 1000, {0, 0, 6, 1000}, 7, 220000, 0, 7.0 / 6, 220.0, 63},
    {kInterNearest, "rows of a line and a bit, off by 63", 10, 700, {0, 0, 10, 700}, 23, 70000, 2, 2.3, 100.0, 63},
    {kInterLinear, "704x240 doubled", 704, 240, {0, 0, 704, 240}, 704, 480, 0, 1.0, 2.0},
    {kInterLinear, "640x228 doubled", 640, 228, {0, 0, 640, 228}, 640, 456, 0, 1.0, 2.0},
    {kInterLinear, "odd 1x9 doubled", 1, 9, {0, 0, 1, 9}, 1, 18, 0, 1.0, 2.0},
    {kInterLinear, "odd 11x7 doubled padded", 11, 7, {0, 0, 11, 7}, 11, 14, 7, 1.0, 2.0},
    {kInterLinear, "odd 705x31 doubled", 705, 31, {0, 0, 705, 31}, 705, 62, 0, 1.0, 2.0},
    {kInterLinear, "region clamped at the right and bottom", 50, 20, {13, 9, 60, 30}, 37, 22, 2, 1.0, 2.0},
    {kInterLinear, "two and a half", 37, 10, {0, 0, 37, 10}, 37, 25, 0, 1.0, 2.5},
    {kInterLinear, "one point seven", 64, 30, {0, 0, 64, 30}, 64, 51, 0, 1.0, 1.7},
    {kInterLinear, "reduction", 96, 40, {0, 0, 96, 40}, 96, 22, 0, 1.0, 0.55},
};

// The same resize through the engine's planar path, whose one-channel kernels have no fast path,
// interleaved again: an independent reference for the packed nearest gather.
std::vector<std::uint8_t> PlanarNearest(const ResizeCase& c) {
  const std::vector<std::uint8_t> packed = Source(c);
  const auto srcPixels = static_cast<std::size_t>(c.srcWidth) * c.srcHeight;
  const auto dstPixels = static_cast<std::size_t>(c.dstWidth) * c.dstHeight;
  std::vector<std::uint8_t> srcPlanes(3 * srcPixels);
  // Clipping may leave destination pixels unwritten, in the planes as in the packed picture.
  std::vector<std::uint8_t> dstPlanes(3 * dstPixels, 0xCD);
  for (std::size_t i = 0; i < srcPixels; ++i)
    for (std::size_t p = 0; p < 3; ++p) srcPlanes[p * srcPixels + i] = packed[3 * i + p];
  const void* srcPointers[3] = {&srcPlanes[0], &srcPlanes[srcPixels], &srcPlanes[2 * srcPixels]};
  void* dstPointers[3] = {&dstPlanes[0], &dstPlanes[dstPixels], &dstPlanes[2 * dstPixels]};
  EXPECT_EQ(ResizeEngine(srcPointers, c.srcWidth, c.srcHeight, c.srcWidth, c.roi.x, c.roi.y, c.roi.width, c.roi.height,
                         dstPointers, c.dstWidth, c.dstWidth, c.dstHeight, c.xFactor, c.yFactor, 0.0, 0.0, 1, 3,
                         kSample8u, 1, kInterNearest, 1),
            kResizeOk)
      << c.name;
  const std::int32_t dstStep = c.dstWidth * 3 + c.dstPadding;
  std::vector<std::uint8_t> dst(static_cast<std::size_t>(dstStep) * c.dstHeight, 0xCD);
  for (std::int32_t y = 0; y < c.dstHeight; ++y)
    for (std::int32_t x = 0; x < c.dstWidth; ++x)
      for (std::size_t p = 0; p < 3; ++p)
        dst[static_cast<std::size_t>(y) * dstStep + 3 * x + p] =
            dstPlanes[p * dstPixels + static_cast<std::size_t>(y) * c.dstWidth + x];
  return dst;
}

TEST(FastPaths, GiveTheScalarBytes) {
  for (const auto& c : kCases) {
    const auto reference = ResizeAt(FastPathLevel::kScalar, c);
    if (c.interpolation == kInterNearest) {
      EXPECT_EQ(reference, PlanarNearest(c)) << c.name;
    }
    ForEachFastLevel([&] { EXPECT_EQ(ResizeAt(ActiveFastPathLevel(), c), reference) << c.name; });
  }
}

// Every pair of samples and a spread of row weights, single rows and pairs, with a count that leaves
// a tail for the scalar loop: the reference and every fast level against the two passes written out
// (horizontal value sample x 64 on identity columns, then the row blend).
TEST(FastPaths, ByteBlendEqualsTheTwoPassesForEverySamplePair) {
  std::vector<std::uint8_t> upper(65536), lower(65536);
  for (int i = 0; i < 65536; ++i) {
    upper[i] = static_cast<std::uint8_t>(i);
    lower[i] = static_cast<std::uint8_t>(i >> 8);
  }
  std::vector<std::uint16_t> weights = {33, 34, 4095, 8192, 16350, 16351};
  for (int f = 40; f < 16350; f += 331) weights.push_back(static_cast<std::uint16_t>(f));
  constexpr std::int32_t kCount = 65536 - 13;
  auto twoPasses = [&](int weight) {
    std::vector<std::uint8_t> bytes(kCount);
    for (std::int32_t i = 0; i < kCount; ++i)
      bytes[i] = static_cast<std::uint8_t>((upper[i] * 64 * (16384 - weight) + lower[i] * 64 * weight + 524288) >> 20);
    return bytes;
  };
  std::vector<std::uint8_t> got0(kCount), got1(kCount);
  const FastPathLevel before = ActiveFastPathLevel();
  for (const FastPathLevel level : {FastPathLevel::kScalar, FastPathLevel::kSsse3, FastPathLevel::kAvx2}) {
    if (SetFastPathLevel(level) != level) continue;
    for (std::size_t k = 0; k + 1 < weights.size(); ++k) {
      const std::uint16_t w0 = weights[k], w1 = weights[k + 1];
      const auto want0 = twoPasses(w0), want1 = twoPasses(w1);
      LinearBlendBytes_8u(got0.data(), kCount, w0, upper.data(), lower.data());
      ASSERT_EQ(got0, want0) << "level " << static_cast<int>(level) << " weight " << w0;
      LinearBlendBytesPair_8u(got0.data(), got1.data(), kCount, w0, w1, upper.data(), lower.data());
      ASSERT_EQ(got0, want0) << "level " << static_cast<int>(level) << " weights " << w0 << ", " << w1;
      ASSERT_EQ(got1, want1) << "level " << static_cast<int>(level) << " weights " << w0 << ", " << w1;
    }
  }
  SetFastPathLevel(before);
}

// The comparisons above only mean something if the fast paths take the product calls.
TEST(FastPaths, TakeTheProductCalls) {
  std::vector<std::int32_t> columns(1920), rows(1, 0);
  for (std::int32_t j = 0; j < 1920; ++j) columns[j] = 3 * ((2 * j + 1) * 704 / (2 * 1920));
  const std::vector<std::uint8_t> src(704 * 3, 7);
  std::vector<std::uint8_t> dst(1920 * 3);
  std::vector<std::uint8_t> row(704 * 3);
  ForEachFastLevel([&] {
    EXPECT_TRUE(FastNearestRowsC3_8u(src.data(), dst.data(), 1920 * 3, 1920, 1, rows.data(), columns.data()));
    EXPECT_EQ(FastMixRun(row.data(), 704 * 3, 2 * 8192, src.data(), src.data()), 704 * 3);
  });
  SetFastPathLevel(FastPathLevel::kScalar);
  EXPECT_FALSE(FastNearestRowsC3_8u(src.data(), dst.data(), 1920 * 3, 1920, 1, rows.data(), columns.data()));
  EXPECT_EQ(FastMixRun(row.data(), 704 * 3, 2 * 8192, src.data(), src.data()), 0);
  SetFastPathLevel(SupportedFastPathLevel());
}

// Windows loaded for the shuffles stay inside the picture: a region at the picture's right edge whose
// last row ends at a guard page, and one at its left edge right after a guard page.
TEST(FastPaths, NearestWindowsStayInsideThePicture) {
  constexpr std::int32_t kWidth = 50, kHeight = 3;
  constexpr std::size_t kBytes = kWidth * kHeight * 3;
  const ImageRect regions[] = {{30, 0, 20, 3}, {0, 0, 20, 3}};
  ForEachFastLevel([&] {
    for (const bool endAtGuard : {true, false}) {
      GuardedBlock src(kBytes, endAtGuard);
      for (std::size_t i = 0; i < kBytes; ++i) src.data()[i] = static_cast<unsigned char>(i);
      for (const ImageRect& roi : regions) {
        std::vector<std::uint8_t> dst(77 * 9 * 3);
        EXPECT_EQ(ResizeGeneric(src.data(), {kWidth, kHeight}, kWidth * 3, roi, dst.data(), 77 * 3, {77, 9}, 77.0 / 20,
                                3.0, kInterNearest),
                  kResizeOk);
        EXPECT_EQ(0, std::memcmp(dst.data(), src.data() + roi.x * 3, 3)) << roi.x;
      }
    }
  });
}

}  // namespace
}  // namespace tavix::resize::test
