/*
 * Checks the cubic kernels and the engine's cubic path. The vertical blend truncates toward zero
 * and clamps to each integer type's range, while the horizontal row pass keeps its float value
 * unrounded. Unit factors copy samples exactly for 16-bit and float images. The engine's sliding
 * window must match CubicReference, which computes each pixel from its own four-by-four window
 * through CubicValue, bit for bit. Resizing three channels of four-sample pixels must leave the
 * fourth sample unchanged.
 */
#include <gtest/gtest.h>

#include "resize/cubic_rows.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

// f holds the four window samples and t is the position relative to f[1]: the table gives f[0] at
// t = -1, f[1] at 0, f[2] at 1 and f[3] at 2.
struct WindowCase {
  float f[4];
  float t;
  std::uint8_t want8u;
  float want32f;
};

// For example, {0, 255, 255, 0} at 0.5 gives 286.875, clamped to 255 for 8u, and {255, 0, 0, 255}
// gives -31.875, clamped to 0; 127.5 truncates to 127.
const WindowCase kWindowCases[] = {
    {{0, 0, 255, 255}, 0.5f, 127, 127.5f},     {{0, 255, 255, 0}, 0.5f, 255, 286.875f},
    {{255, 0, 0, 255}, 0.5f, 0, -31.875f},     {{0, 100, 200, 100}, 0.25f, 132, 132.8125f},
    {{10, 20, 30, 40}, -1.0f, 10, 10.0f},      {{10, 20, 30, 40}, 2.0f, 40, 40.0f},
    {{10, 20, 30, 40}, 0.0f, 20, 20.0f},       {{10, 20, 30, 40}, 1.0f, 30, 30.0f},
};

TEST(CubicKernels, VerticalPassTruncatesAndClamps) {
  for (const auto& c : kWindowCases) {
    std::uint8_t out8 = 0;
    std::uint16_t out16 = 0;
    float out32 = 0;
    CubicBlend_8u(&out8, 1, c.t, &c.f[0], &c.f[1], &c.f[2], &c.f[3]);
    CubicBlend_16u(&out16, 1, c.t, &c.f[0], &c.f[1], &c.f[2], &c.f[3]);
    CubicBlend_32f(&out32, 1, c.t, &c.f[0], &c.f[1], &c.f[2], &c.f[3]);
    EXPECT_EQ(out8, c.want8u) << c.f[0] << "," << c.f[1] << "," << c.f[2] << "," << c.f[3] << " at " << c.t;
    // For 16u a negative exact value becomes 0, and any other value is truncated.
    EXPECT_EQ(out16, c.want32f < 0 ? 0 : static_cast<std::uint16_t>(c.want32f));
    EXPECT_FLOAT_EQ(out32, c.want32f);
  }
}

TEST(CubicKernels, HorizontalPassKeepsTheUnroundedValue) {
  const std::uint8_t row[] = {0, 255, 255, 0};
  const std::int32_t offset = 1;
  const float t = 0.5f;
  float out = 0;
  // With offset 1 the window is row[0] to row[3], so the result is the unclamped 286.875 of the
  // matching float case.
  CubicRowC1_8u(row, 1, &offset, &t, &out);
  EXPECT_FLOAT_EQ(out, 286.875f);
}

TEST(CubicKernels, UnitFactorsCopyEveryType) {
  Image<std::uint16_t> src16(9, 7, 3);
  Image<float> src32(9, 7, 4);
  for (std::size_t i = 0; i < src16.samples.size(); ++i) src16.samples[i] = static_cast<std::uint16_t>(i * 997);
  for (std::size_t i = 0; i < src32.samples.size(); ++i) src32.samples[i] = static_cast<float>(i) * 0.37f - 9.0f;
  Image<std::uint16_t> dst16(9, 7, 3);
  Image<float> dst32(9, 7, 4);
  ASSERT_EQ(EngineWhole(src16, dst16, 1.0, 1.0, 3, kInterCubic), kResizeOk);
  ASSERT_EQ(EngineWhole(src32, dst32, 1.0, 1.0, 4, kInterCubic), kResizeOk);
  // Exact equality: a unit factor must return each sample unchanged, not just close to it.
  EXPECT_EQ(dst16.samples, src16.samples);
  EXPECT_EQ(dst32.samples, src32.samples);
}

// Per destination pixel, straight from the window rule: rows and columns r' - 1 .. r' + 2.
std::vector<float> CubicReference(const Image<float>& src, ImageRect roi, std::int32_t dw, std::int32_t dh,
                                  double xFactor, double yFactor) {
  // When n · factor > 1, the step maps the first and last destination to the first and last
  // source; otherwise every destination uses v = 0. Example: n = 11 and factor 2.3 give the step
  // 10 / 24.3, about 0.41. The 1e-7 nudge keeps a v that lands a hair below a whole number on that
  // number.
  auto axis = [](std::int32_t n, std::int32_t origin, std::int32_t image, double factor, std::int32_t count) {
    std::vector<std::pair<std::int32_t, float>> out;
    const double step = n * factor > 1 ? (n - 1) / (n * factor - 1) : 0.0;
    double v = 0;
    for (std::int32_t i = 0; i < count; ++i, v += step) {
      std::int32_t r = static_cast<std::int32_t>(v + 0.0000001);
      const std::int32_t a = origin + r;
      // At the image's last row, the window is rows a - 3 to a and t = 2 selects row a.
      if (a == image - 1) {
        out.push_back({a - 2, 2.0f});
        continue;
      }
      // At row 0 the window moves down one, so t = v - r becomes negative (v = 0 gives t = -1,
      // selecting row 0). At the second-to-last row the window moves up one, so it ends on the
      // last row.
      if (a == 0) ++r;
      if (a == image - 2) --r;
      out.push_back({origin + r, static_cast<float>(v - r)});
    }
    return out;
  };
  const auto rows = axis(roi.height, roi.y, src.height, yFactor, dh);
  const auto cols = axis(roi.width, roi.x, src.width, xFactor, dw);
  std::vector<float> out;
  for (const auto& [r, ty] : rows)
    for (const auto& [c, tx] : cols) {
      float h[4];
      const double x = tx;
      const double c2 = x * (x + 1) * 0.5;
      for (int k = 0; k < 4; ++k) {
        const float* p = src.At(0, r - 1 + k);
        // The horizontal value is computed in double and stored as float, and the vertical third
        // coefficient is rounded to float. Because the test compares with EXPECT_EQ, these casts
        // fix the exact bits expected.
        h[k] = static_cast<float>(CubicValue(p[c - 1], p[c], p[c + 1], p[c + 2], x + 1, c2, c2 * (x - 1) / 3));
      }
      const double y = ty;
      const double d2 = y * (y + 1) * 0.5;
      out.push_back(static_cast<float>(
          CubicValue(h[0], h[1], h[2], h[3], y + 1, d2, static_cast<float>(d2 * (y - 1) / 3))));
    }
  return out;
}

TEST(CubicKernels, SlidingWindowMatchesThePerPixelRule) {
  Image<float> src(11, 13, 1);
  for (std::size_t i = 0; i < src.samples.size(); ++i)
    src.samples[i] = static_cast<float>((i * 2654435761u) % 1000) / 7.0f;
  struct Case {
    ImageRect roi;
    double xFactor, yFactor;
  };
  // The cases cover enlarging, reducing, an inner region, a lone bottom row and the right-edge
  // columns. In {0, 12, 11, 1} with factor 4 the step is 0 and a = 12 is the last row, so every
  // destination row uses the window rows 9 to 12 with t = 2.
  const Case cases[] = {{{0, 0, 11, 13}, 2.3, 2.3}, {{0, 0, 11, 13}, 0.3, 0.2}, {{2, 3, 5, 6}, 1.0, 1.0},
                        {{4, 9, 7, 4}, 1.7, 3.1},  {{0, 12, 11, 1}, 1.0, 4.0}, {{9, 0, 2, 13}, 2.0, 0.45}};
  for (const auto& c : cases) {
    // The destination size is truncated with the same nudge, with at least one pixel: 7 × 1.7 =
    // 11.9 gives 11.
    const auto dw = std::max(static_cast<std::int32_t>(c.roi.width * c.xFactor + 0.0000001), 1);
    const auto dh = std::max(static_cast<std::int32_t>(c.roi.height * c.yFactor + 0.0000001), 1);
    Image<float> dst(dw, dh, 1);
    ASSERT_EQ(Engine(src, c.roi, dst, c.xFactor, c.yFactor, 1, kInterCubic), kResizeOk);
    EXPECT_EQ(dst.samples, CubicReference(src, c.roi, dw, dh, c.xFactor, c.yFactor))
        << c.roi.x << "," << c.roi.y << " " << c.xFactor << "x" << c.yFactor;
  }
}

TEST(CubicKernels, ThreeOfFourSamplesLeaveTheFourthAlone) {
  Image<std::uint8_t> src(6, 6, 4);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<std::uint8_t>(i * 13);
  Image<std::uint8_t> dst(11, 11, 4, 0x77);
  ASSERT_EQ(EngineWhole(src, dst, 1.9, 1.9, 3, kInterCubic), kResizeOk);
  // Only the first three samples of each four-sample pixel are resized, so the fourth keeps its
  // 0x77 fill.
  for (std::int32_t y = 0; y < 11; ++y)
    for (std::int32_t x = 0; x < 11; ++x) EXPECT_EQ(dst.At(x, y)[3], 0x77);
}

}  // namespace
}  // namespace tavix::resize::test
