/*
 * Checks the six-tap Lanczos path in three steps: BuildLanczosTaps against tabulated weights, the
 * row functions and vertical blends on a single sample, and whole Engine runs against a per-pixel
 * reference that clamps every tap to the picture. Tap j weighs the sample at offset j - 2 from the
 * whole part, so a fraction t reads offsets -2..+3. The weights for one fraction need not sum to
 * one, so constant pictures come out slightly darker. Integer results are truncated and then
 * bounded to the sample range, while float results are neither.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "resize/lanczos_rows.h"
#include "resize/lanczos_table.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

// A fraction and the six weights expected for offsets -2..+3; at t 0 all the weight sits on tap 2.
struct TapCase {
  float t;
  std::array<double, 6> want;
};

// The rows for 0.25 and 0.75 are mirror images and the 0.5 row is symmetric, so the taps read the
// same from either side of the fraction.
const TapCase kTapCases[] = {
    {0.0f, {0, 0, 1, 0, 0, 0}},
    {0.25f, {0.03002109, -0.13287102, 0.89006704, 0.27018979, -0.06779135, 0.00735592}},
    {0.5f, {0.02431709, -0.13509491, 0.60792708, 0.60792708, -0.13509491, 0.02431709}},
    {0.75f, {0.00735592, -0.06779135, 0.27018979, 0.89006704, -0.13287102, 0.03002109}},
};

TEST(LanczosTaps, FollowTheTableBetweenHundredths) {
  for (const auto& c : kTapCases) {
    float taps[6];
    BuildLanczosTaps(&c.t, 1, taps);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(taps[j], c.want[j], 6e-8) << "t " << c.t << " tap " << j;
  }
  // Entry 0 is the weight at distance zero; entries 100 and 300 sit at whole-sample distances,
  // where the kernel is zero.
  EXPECT_EQ(LanczosTable[0], 1.0f);
  EXPECT_EQ(LanczosTable[100], 0.0f);
  EXPECT_EQ(LanczosTable[300], 0.0f);
}

// One destination sample from a 6 x 6 neighbourhood given as one source row (repeated on every row)
// with the fractions across and down.
template <typename Sample, typename Out>
Out FilterOne(const std::array<Sample, 6>& row, float fx, float fy) {
  // Two padding columns keep every tap inside the image.
  std::array<Sample, 10> padded{};
  std::copy(row.begin(), row.end(), padded.begin() + 2);
  const std::int32_t offset = 4;  // tap 0 at padded column 4, so taps -2..+3 read columns 2..7
  float xTaps[6];
  float yTaps[6];
  BuildLanczosTaps(&fx, 1, xTaps);
  BuildLanczosTaps(&fy, 1, yTaps);
  float filtered = 0;
  // Byte and float sources take different row functions; both leave one float per destination
  // column in filtered.
  if constexpr (sizeof(Sample) == 1) {
    LanczosRowC1_8u(padded.data(), &offset, xTaps, &filtered, 1, 4, 6);
  } else {
    LanczosRowC1_32f(padded.data(), &offset, xTaps, &filtered, 1, 4, 6);
  }
  // All six row pointers name the same filtered value, so the vertical pass yields filtered times
  // the sum of yTaps.
  const float* rows[6] = {&filtered, &filtered, &filtered, &filtered, &filtered, &filtered};
  Out out{};
  // The size of Out picks the blend: 1 byte, 2 bytes for 16-bit or 4 for float, and that choice
  // decides truncation and bounds.
  if constexpr (sizeof(Out) == 1) {
    LanczosBlend_8u(&out, 1, yTaps, rows);
  } else if constexpr (sizeof(Out) == 2) {
    LanczosBlend_16u(&out, 1, yTaps, rows);
  } else {
    LanczosBlend_32f(&out, 1, yTaps, rows);
  }
  return out;
}

struct ConstantCase {
  std::uint8_t value;
  float fx, fy;
  std::uint8_t want;
};

// The taps at 0.5 sum to about 0.9943, so 255 with fx 0.5 and fy 0 gives 253.5, truncated to 253.
// With fy 0.5 as well, 255 x 0.9943 x 0.9943 is about 252.1, giving 252. A sample of 1 drops to 0
// at any non-zero fraction, but stays 1 at zero, where tap 2 is exactly 1.
const ConstantCase kConstantCases[] = {
    {255, 0.5f, 0.5f, 252},   {255, 0.5f, 0.0f, 253}, {255, 0.25f, 0.25f, 253}, {255, 0.1f, 0.1f, 254},
    {255, 0.25f, 0.0f, 254},  {100, 0.5f, 0.5f, 98},  {100, 0.25f, 0.25f, 99},  {1, 0.1f, 0.0f, 0},
    {1, 0.0f, 0.25f, 0},      {1, 0.5f, 0.0f, 0},     {255, 0.00001f, 0.0f, 255}, {1, 0.0f, 0.0f, 1},
};

TEST(LanczosKernels, WeightsThatDoNotSumToOneDarkenConstantPictures) {
  for (const auto& c : kConstantCases) {
    std::array<std::uint8_t, 6> row;
    row.fill(c.value);
    EXPECT_EQ((FilterOne<std::uint8_t, std::uint8_t>(row, c.fx, c.fy)), c.want)
        << int{c.value} << " at " << c.fx << "," << c.fy;
  }
}

struct RowCase {
  std::array<std::uint8_t, 6> row;
  float fx;
  std::uint8_t want8u;
  double sum;
};

const RowCase kRowCases[] = {
    {{0, 0, 255, 255, 255, 255}, 0.75f, 255, 269.64},
    {{255, 255, 0, 0, 0, 0}, 0.75f, 0, -15.41},
    {{0, 0, 0, 255, 255, 255}, 0.5f, 126, 126.77},
    {{0, 0, 255, 0, 0, 0}, 0.5f, 155, 155.02},
};

TEST(LanczosKernels, SumsAreTruncatedAndBounded) {
  for (const auto& c : kRowCases) {
    EXPECT_EQ((FilterOne<std::uint8_t, std::uint8_t>(c.row, c.fx, 0.0f)), c.want8u);
    std::array<float, 6> floats;
    std::copy(c.row.begin(), c.row.end(), floats.begin());
    EXPECT_NEAR((FilterOne<float, float>(floats, c.fx, 0.0f)), c.sum, 0.01);
  }
  std::array<std::uint8_t, 6> high{0, 0, 255, 255, 255, 255};
  // A 16-bit destination keeps 269, so the bound comes from the output type's range, not the
  // source's.
  EXPECT_EQ((FilterOne<std::uint8_t, std::uint16_t>(high, 0.75f, 0.0f)), 269);
}

// Per destination pixel, with every tap clamped to the picture: the rule the window and the row
// functions' edge cases must reproduce.
template <typename T>
std::vector<T> LanczosReference(const Image<T>& src, ImageRect roi, std::int32_t dw, std::int32_t dh,
                                double xFactor, double yFactor, std::int32_t channels) {
  // Maps destination index i to source position v = i x step, with step (n - 1) / (n x factor -
  // 1), so the first and last destination samples land on the ends of the region. When n x factor
  // is at most 1 the step is 0 and every sample reads position 0. The epsilon lets a v a hair
  // below a whole number count as that number, and the min keeps r inside the region.
  auto axis = [](std::int32_t n, double factor, std::int32_t count) {
    std::vector<std::pair<std::int32_t, std::array<float, 6>>> out;
    const double step = n * factor > 1 ? (n - 1) / (n * factor - 1) : 0.0;
    double v = 0;
    for (std::int32_t i = 0; i < count; ++i, v += step) {
      const std::int32_t r = std::min(static_cast<std::int32_t>(v + 0.0000001), n - 1);
      const float t = static_cast<float>(v - r);
      std::array<float, 6> taps;
      BuildLanczosTaps(&t, 1, taps.data());
      out.push_back({r, taps});
    }
    return out;
  };
  const auto rows = axis(roi.height, yFactor, dh);
  const auto cols = axis(roi.width, xFactor, dw);
  std::vector<T> out(static_cast<std::size_t>(dw) * dh * src.pixelStride, T{});
  for (std::int32_t k = 0; k < dh; ++k)
    for (std::int32_t j = 0; j < dw; ++j)
      for (std::int32_t ch = 0; ch < channels; ++ch) {
        double sum = 0;
        for (int a = 0; a < 6; ++a) {
          // Rows are clamped to the whole image, not the region, so a region inside the image
          // reads real neighbours across its border; only the image edge repeats pixels.
          const std::int32_t y = std::clamp(roi.y + rows[k].first + a - 2, 0, src.height - 1);
          double h = 0;
          for (int b = 0; b < 6; ++b) {
            const std::int32_t x = std::clamp(roi.x + cols[j].first + b - 2, 0, src.width - 1);
            h += static_cast<double>(cols[j].second[b]) * src.At(x, y)[ch];
          }
          // The horizontal sum is narrowed to float before the vertical pass, like the float value
          // the row functions hand to the blend.
          sum += static_cast<double>(rows[k].second[a]) * static_cast<float>(h);
        }
        T& o = out[(static_cast<std::size_t>(k) * dw + j) * src.pixelStride + ch];
        if constexpr (sizeof(T) == 4) {
          o = static_cast<float>(sum);
        } else {
          // Integer results truncate toward zero after a tiny epsilon and are then bounded to
          // 0..255 or 0..65535; float results pass unbounded.
          const double bounded = std::clamp(std::trunc(sum + 0.0000001), 0.0, sizeof(T) == 1 ? 255.0 : 65535.0);
          o = static_cast<T>(bounded);
        }
      }
  return out;
}

struct RegionCase {
  ImageRect roi;
  double xFactor, yFactor;
};

// Regions at each edge and one, two and more pixels from it; factors that step by one row, by
// several rows and by six or more.
const RegionCase kRegionCases[] = {
    {{0, 0, 14, 12}, 2.3, 2.3}, {{1, 1, 12, 10}, 1.0, 1.7}, {{2, 2, 9, 8}, 0.6, 0.7},
    {{5, 4, 9, 8}, 0.15, 0.14}, {{0, 11, 14, 1}, 1.0, 3.0}, {{0, 10, 14, 2}, 1.5, 2.0},
    {{12, 0, 2, 12}, 2.0, 0.3}, {{11, 9, 9, 9}, 1.3, 1.3}, {{3, 0, 6, 12}, 1.0, 0.5},
};

template <typename T>
void CheckAgainstReference(std::int32_t pixelStride, std::int32_t channels) {
  Image<T> src(14, 12, pixelStride);
  for (std::size_t i = 0; i < src.samples.size(); ++i)
    src.samples[i] = static_cast<T>((i * 2654435761u >> 7) % (sizeof(T) == 1 ? 256 : 4000));
  for (const auto& c : kRegionCases) {
    // The region is clipped to the 14 x 12 image, so {11, 9, 9, 9} becomes 3 x 3. The destination
    // size is trunc(size x factor), with at least one pixel. Engine still gets the unclipped
    // region.
    const std::int32_t w = std::min(c.roi.width, 14 - c.roi.x);
    const std::int32_t h = std::min(c.roi.height, 12 - c.roi.y);
    const auto dw = std::max(static_cast<std::int32_t>(w * c.xFactor + 0.0000001), 1);
    const auto dh = std::max(static_cast<std::int32_t>(h * c.yFactor + 0.0000001), 1);
    Image<T> dst(dw, dh, pixelStride);
    ASSERT_EQ(Engine(src, c.roi, dst, c.xFactor, c.yFactor, channels, kInterLanczos), kResizeOk);
    const ImageRect clipped{c.roi.x, c.roi.y, w, h};
    EXPECT_EQ(dst.samples, LanczosReference(src, clipped, dw, dh, c.xFactor, c.yFactor, channels))
        << "region " << c.roi.x << "," << c.roi.y << " factors " << c.xFactor << "x" << c.yFactor << " stride "
        << pixelStride << " channels " << channels;
  }
}

// Covers packed and single-sample bytes, 16-bit samples with all four or three of four resized,
// and single-sample floats.
TEST(LanczosKernels, EdgesReadTheNearestImagePixel) {
  CheckAgainstReference<std::uint8_t>(3, 3);
  CheckAgainstReference<std::uint8_t>(1, 1);
  CheckAgainstReference<std::uint16_t>(4, 4);
  CheckAgainstReference<std::uint16_t>(4, 3);
  CheckAgainstReference<float>(1, 1);
}

TEST(LanczosKernels, SixteenBitResultsAreBounded) {
  Image<std::uint16_t> full(8, 8, 1, 65535);
  Image<std::uint16_t> out(13, 13, 1);
  // Position 0 has a zero fraction on both axes, so it copies 65535 exactly. At (1, 1) the
  // fractions bring the weighted result below the maximum, yet every sample stays above 64000.
  ASSERT_EQ(EngineWhole(full, out, 1.7, 1.7, 1, kInterLanczos), kResizeOk);
  EXPECT_EQ(*out.At(0, 0), 65535);
  EXPECT_LT(*out.At(1, 1), 65535);
  for (auto v : out.samples) EXPECT_GT(v, 64000);
}

}  // namespace
}  // namespace tavix::resize::test
