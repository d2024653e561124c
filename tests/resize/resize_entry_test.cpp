/*
 * Tests the public entry vazeZedavu_8u_C3R on three-sample 8-bit pictures. It checks the order in
 * which argument checks report, and that a rejected call leaves the destination untouched. It also
 * covers exact copies at factor 1, constant pictures, the kind the entry falls back to on small
 * regions, and clipping of destination and region. Further cases compare against Q14 linear
 * arithmetic and pixel-centre sampling at video sizes, and check independence from the caller's
 * rounding mode.
 */
#include <cfenv>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "resize/fp_control.h"
#include "resize/resize.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The defaults form a valid call: an 8x8 picture with step 24 (8 pixels x 3 bytes), its whole
// region, and enlargement by 2 into a 16x16 destination with step 48.
struct Call {
  bool nullSrc = false;
  bool nullDst = false;
  ImageSize srcSize{8, 8};
  std::int32_t srcStep = 24;
  ImageRect roi{0, 0, 8, 8};
  std::int32_t dstStep = 48;
  ImageSize dstSize{16, 16};
  double xFactor = 2.0;
  double yFactor = 2.0;
  std::int32_t interpolation = kInterLinear;
};

struct StatusCase {
  const char* name;
  Call call;
  std::int32_t want;
};

// Applies one lambda to a default Call, so each table row states only what it breaks.
Call With(void (*change)(Call&)) {
  Call c;
  change(c);
  return c;
}

// Each case breaks the check it names and every later one, so only the first failing check may answer.
const StatusCase kStatusCases[] = {
    {"valid", Call{}, kResizeOk},
    {"null destination before sizes", With([](Call& c) { c.nullDst = true; c.srcSize = {0, 0}; c.srcStep = 0; }),
     kResizeNullPointer},
    {"null source", With([](Call& c) { c.nullSrc = true; c.xFactor = 0; }), kResizeNullPointer},
    {"zero source width", With([](Call& c) { c.srcSize.width = 0; c.srcStep = 0; }), kResizeBadSize},
    {"negative source height", With([](Call& c) { c.srcSize.height = -1; c.dstStep = 0; }), kResizeBadSize},
    {"zero step on one row", With([](Call& c) { c.srcSize = {8, 1}; c.srcStep = 0; c.roi.x = -1; }), kResizeBadStep},
    {"negative destination step", With([](Call& c) { c.dstStep = -48; c.roi.width = 0; }), kResizeBadStep},
    {"negative region origin", With([](Call& c) { c.roi.y = -1; c.dstSize = {0, 0}; }), kResizeBadSize},
    {"empty region", With([](Call& c) { c.roi.height = 0; c.xFactor = kNaN; }), kResizeBadSize},
    {"region right of the picture", With([](Call& c) { c.roi.x = 8; c.dstSize = {0, 0}; c.xFactor = 0; }),
     kResizeRoiOutside},
    {"region below the picture", With([](Call& c) { c.roi.y = 9; c.interpolation = 3; }), kResizeRoiOutside},
    {"empty destination", With([](Call& c) { c.dstSize.height = 0; c.yFactor = -1; }), kResizeBadSize},
    {"zero factor", With([](Call& c) { c.xFactor = 0; c.interpolation = 3; }), kResizeBadFactor},
    {"negative factor", With([](Call& c) { c.yFactor = -1; }), kResizeBadFactor},
    {"factor not a number", With([](Call& c) { c.xFactor = kNaN; }), kResizeBadFactor},
    {"interpolation 3", With([](Call& c) { c.interpolation = 3; }), kResizeBadInterpolation},
    {"interpolation 0", With([](Call& c) { c.interpolation = 0; }), kResizeBadInterpolation},
    {"super-sampling reduction", With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = c.yFactor = 0.5; }),
     kResizeOk},
    {"super-sampling enlargement",
     With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = 1.5; c.yFactor = 0.5; }),
     kResizeBadInterpolation},
    {"super-sampling 1.01", With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = 1.01; c.yFactor = 1.0; }),
     kResizeBadInterpolation},
    {"super-sampling zero factor", With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = 0; }),
     kResizeBadFactor},
    {"super-sampling negative factor", With([](Call& c) { c.interpolation = kInterSuper; c.yFactor = -0.5; }),
     kResizeBadFactor},
    {"super-sampling factor not a number", With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = kNaN; }),
     kResizeBadFactor},
    {"super-sampling null destination",
     With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = c.yFactor = 0.5; c.nullDst = true; }),
     kResizeNullPointer},
    {"super-sampling region outside",
     With([](Call& c) { c.interpolation = kInterSuper; c.xFactor = c.yFactor = 0.5; c.roi.x = 8; }),
     kResizeRoiOutside},
};

// Each case gets a fresh source and a destination filled with 0xA5, so any write before a
// rejection shows as a changed byte.
TEST(ResizeEntry, ReportsTheFirstFailingCheck) {
  for (const auto& c : kStatusCases) {
    Picture src = PatternPicture(8, 8);
    Picture dst(16, 16, 0xA5);
    const Picture before = dst;
    const Call& a = c.call;
    const std::int32_t status =
        vazeZedavu_8u_C3R(a.nullSrc ? nullptr : src.bytes.data(), a.srcSize, a.srcStep, a.roi,
                          a.nullDst ? nullptr : dst.bytes.data(), a.dstStep, a.dstSize, a.xFactor, a.yFactor,
                          a.interpolation);
    // By the table, pointers are checked first, then source size, steps, region origin and size,
    // and region against picture. Destination size, factors and interpolation kind follow.
    // Super-sampling is refused when either factor is above 1, even 1.01, but only after the
    // factor checks pass.
    EXPECT_EQ(status, c.want) << c.name;
    if (status != kResizeOk) {
      EXPECT_EQ(dst.bytes, before.bytes) << c.name << ": destination changed";
    }
  }
}

// All five kinds, super-sampling included, reproduce the 23x17 source exactly at factor 1.
TEST(ResizeEntry, FactorOneCopiesTheRegionForEveryKind) {
  const Picture src = PatternPicture(23, 17);
  for (std::int32_t kind : {kInterNearest, kInterLinear, kInterCubic, kInterSuper, kInterLanczos}) {
    Picture dst(23, 17);
    ASSERT_EQ(ResizeWhole(src, dst, 1.0, 1.0, kind), kResizeOk);
    EXPECT_EQ(dst.bytes, src.bytes) << "kind " << kind;
  }
}

TEST(ResizeEntry, ConstantPicturesStayConstant) {
  for (std::uint8_t value : {0, 17, 255}) {
    const Picture src(19, 13, value);
    for (std::int32_t kind : {kInterNearest, kInterLinear, kInterCubic}) {
      for (const auto& f : {std::pair{1.7, 2.3}, std::pair{0.6, 0.45}, std::pair{3.0, 1.0}}) {
        // Filling with the complement of the value makes any unwritten or altered sample differ.
        Picture dst(64, 64, static_cast<std::uint8_t>(value ^ 0xFF));
        // The output size truncates, e.g. 19 x 1.7 = 32.3 gives 32 and 13 x 2.3 = 29.9 gives 29.
        // The small addition keeps a product meant to be whole from truncating one below.
        const std::int32_t w = static_cast<std::int32_t>(19 * f.first + 0.0000001);
        const std::int32_t h = static_cast<std::int32_t>(13 * f.second + 0.0000001);
        // Step 57 is 19 x 3; the 64x64 destination is larger than every output here, and only the
        // middle sample inside w by h is checked.
        ASSERT_EQ(vazeZedavu_8u_C3R(src.bytes.data(), {19, 13}, 57, {0, 0, 19, 13}, dst.bytes.data(), 64 * 3,
                                    {64, 64}, f.first, f.second, kind),
                  kResizeOk);
        for (std::int32_t y = 0; y < h; ++y)
          for (std::int32_t x = 0; x < w; ++x)
            ASSERT_EQ(dst.Pixel(x, y)[1], value) << "kind " << kind << " at " << x << "," << y;
      }
    }
    Picture reduced(10, 7, 1);
    // 19 x 0.55 = 10.45 and 13 x 0.55 = 7.15 give the 10x7 destination. Its fill of 1 matches none
    // of the values, so every byte must have been written.
    ASSERT_EQ(ResizeWhole(src, reduced, 0.55, 0.55, kInterSuper), kResizeOk);
    for (std::uint8_t b : reduced.bytes) ASSERT_EQ(b, value);
  }
}

// Same picture, same factors, two kinds: the results must be identical.
bool SameResult(const Picture& src, std::int32_t kindA, std::int32_t kindB, double factor) {
  Picture a(40, 40, 7);
  Picture b(40, 40, 7);
  EXPECT_EQ(ResizeWhole(src, a, factor, factor, kindA), kResizeOk);
  EXPECT_EQ(ResizeWhole(src, b, factor, factor, kindB), kResizeOk);
  return a.bytes == b.bytes;
}

// Lanczos on 5x5 acts as cubic and on 3x3 as linear, and cubic on 3x9 acts as linear. Here a width
// or height of 1 gives nearest.
TEST(ResizeEntry, SmallPicturesLowerTheKind) {
  EXPECT_TRUE(SameResult(PatternPicture(5, 5), kInterLanczos, kInterCubic, 2.7));
  EXPECT_TRUE(SameResult(PatternPicture(3, 3), kInterLanczos, kInterLinear, 2.7));
  EXPECT_TRUE(SameResult(PatternPicture(3, 9), kInterCubic, kInterLinear, 2.7));
  EXPECT_TRUE(SameResult(PatternPicture(1, 9), kInterLanczos, kInterNearest, 2.7));
  EXPECT_TRUE(SameResult(PatternPicture(9, 1), kInterLinear, kInterNearest, 2.7));
  // The comparison can tell the kinds apart on pictures large enough to keep them.
  EXPECT_FALSE(SameResult(PatternPicture(6, 6), kInterLanczos, kInterCubic, 2.7));
  EXPECT_FALSE(SameResult(PatternPicture(4, 4), kInterCubic, kInterLinear, 2.7));
}

TEST(ResizeEntry, DestinationIsClippedToTheScaledRegion) {
  const Picture src = PatternPicture(100, 100);
  Picture dst(2000, 2000, 0xEE);
  // Doubling 100x100 writes only the top-left 200x200 of the 2000x2000 destination. Every seventh
  // pixel is sampled: inside ones take source (x/2, y/2) and outside ones keep 0xEE.
  ASSERT_EQ(ResizeWhole(src, dst, 2.0, 2.0, kInterNearest), kResizeOk);
  for (std::int32_t y = 0; y < 2000; y += 7)
    for (std::int32_t x = 0; x < 2000; x += 7) {
      if (x < 200 && y < 200) {
        ASSERT_EQ(dst.Pixel(x, y)[0], src.Pixel(x / 2, y / 2)[0]);
      } else {
        ASSERT_EQ(dst.Pixel(x, y)[0], 0xEE) << x << "," << y;
      }
    }
}

TEST(ResizeEntry, RegionReachingPastThePictureIsClipped) {
  const Picture src = PatternPicture(704, 480);
  Picture dst(200, 100, 0xEE);
  // The region starts at column 600 with width 200 in a 704-wide picture, so only 104 columns
  // exist. At factor 1 those are copied and the rest keep 0xEE.
  ASSERT_EQ(vazeZedavu_8u_C3R(src.bytes.data(), {704, 480}, src.Step(), {600, 0, 200, 100}, dst.bytes.data(),
                              dst.Step(), {200, 100}, 1.0, 1.0, kInterNearest),
            kResizeOk);
  for (std::int32_t y = 0; y < 100; ++y)
    for (std::int32_t x = 0; x < 200; ++x) {
      if (x < 104) {
        ASSERT_EQ(0, std::memcmp(dst.Pixel(x, y), src.Pixel(600 + x, y), 3)) << x << "," << y;
      } else {
        ASSERT_EQ(dst.Pixel(x, y)[0], 0xEE) << x << "," << y;
      }
    }
}

// Field doubling as the video drawing asks for it, against the linear arithmetic written out per row.
TEST(ResizeEntry, FieldDoublingMatchesTheLinearArithmetic) {
  const std::int32_t w = 704;
  const std::int32_t h = 240;
  Picture src(w, h);
  // Each byte comes from its index by a multiply and shift, so neighbouring rows and samples
  // differ.
  for (std::size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  Picture dst(w, 2 * h);
  ASSERT_EQ(vazeZedavu_8u_C3R(src.bytes.data(), {w, h}, 3 * w, {0, 0, w, h}, dst.bytes.data(), 3 * w, {w, 2 * h}, 1.0,
                              2.0, kInterLinear),
            kResizeOk);
  // The row position advances by (h-1)/(2h-1), so destination row 0 maps to source row 0 and row
  // 2h-1 to exactly h-1. For h = 240 the step is 239/479, about 0.49896.
  const double step = (h - 1.0) / (2.0 * h - 1.0);
  double v = 0.0;
  for (std::int32_t k = 0; k < 2 * h; ++k, v += step) {
    // The tiny addition keeps an accumulated v just under a whole row from truncating to the row
    // before.
    std::int32_t r = static_cast<std::int32_t>(v + 0.0000001);
    std::int32_t f;
    // The last source row has no row below, so the pair becomes rows h-2 and h-1 with all weight
    // on h-1.
    if (r == h - 1) {
      r = h - 2;
      f = 16384;
    } else {
      // This is the Q14 fraction; destination row 1 has v = 239/479, and 0.49896 x 16384 = 8174.9
      // truncates to f = 8174.
      f = static_cast<std::int32_t>((v - r) * 16384 + 0.0000001);
    }
    for (std::int32_t i = 0; i < 3 * w; ++i) {
      // Samples are scaled by 64 first, so the blend is in units of 2^20 and 524288 = 2^19 rounds
      // the shift. Blending 0 and 255 at f = 8192 gives (133693440 + 524288) >> 20 = 128.
      const int upper = src.bytes[static_cast<std::size_t>(r) * 3 * w + i] * 64;
      const int lower = src.bytes[static_cast<std::size_t>(r + 1) * 3 * w + i] * 64;
      const int want = (upper * (16384 - f) + lower * f + 524288) >> 20;
      ASSERT_EQ(dst.bytes[static_cast<std::size_t>(k) * 3 * w + i], want) << "row " << k << " sample " << i;
    }
  }
}

// Full screen as the video drawing asks for it: destination pixel (j, k) is source pixel
// ((2j + 1) w / 2W, (2k + 1) h / 2H), rounded down.
TEST(ResizeEntry, FullScreenTakesTheSourcePixelUnderEachCentre) {
  const std::int32_t w = 704;
  const std::int32_t h = 480;
  const Picture src = PatternPicture(w, h);
  for (const auto& screen : {ImageSize{1920, 1080}, ImageSize{1024, 768}, ImageSize{1280, 1024}}) {
    Picture dst(screen.width, screen.height, 0xEE);
    ASSERT_EQ(vazeZedavu_8u_C3R(src.bytes.data(), {w, h}, 3 * w, {0, 0, w, h}, dst.bytes.data(), 3 * screen.width,
                                screen, static_cast<double>(screen.width) / w,
                                static_cast<double>(screen.height) / h, kInterNearest),
              kResizeOk);
    for (std::int32_t k = 0; k < screen.height; ++k) {
      // This is floor((k + 0.5) h / H) in 64-bit integers. For 1080 rows from 480, k = 0 gives
      // 480/2160 = 0 and k = 2 gives 2400/2160 = 1.
      const std::int32_t row = static_cast<std::int32_t>((2LL * k + 1) * h / (2LL * screen.height));
      for (std::int32_t j = 0; j < screen.width; ++j) {
        const std::int32_t column = static_cast<std::int32_t>((2LL * j + 1) * w / (2LL * screen.width));
        ASSERT_EQ(0, std::memcmp(dst.Pixel(j, k), src.Pixel(column, row), 3))
            << screen.width << "x" << screen.height << " at " << j << "," << k;
      }
    }
  }
}

TEST(ResizeEntry, FullScreenColumnsOf1024x768) {
  const Picture src = PatternPicture(704, 480);
  Picture dst(1024, 768);
  ASSERT_EQ(ResizeWhole(src, dst, 1024.0 / 704, 768.0 / 480, kInterNearest), kResizeOk);
  // Sample 0 of a pattern pixel is its column. Destination column j reads (2j + 1) x 704 / 2048: j
  // = 1 gives 2112/2048 = 1, j = 2 gives 3520/2048 = 1 and j = 3 gives 4928/2048 = 2.
  const std::int32_t want[] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7};
  for (std::int32_t j = 0; j < 12; ++j) EXPECT_EQ(dst.Pixel(j, 0)[0], want[j]) << "column " << j;
  // The last destination pixel maps to the last source pixel, so no read passes the picture.
  EXPECT_EQ(0, std::memcmp(dst.Pixel(1023, 767), src.Pixel(703, 479), 3));
}

// Conversions truncate whatever rounding mode the caller set, and leave that mode and the control
// registers as they were. Super-sampling sums real products in the caller's mode, so only its
// rounding of the sums may differ.
TEST(ResizeEntry, ResultsDoNotDependOnTheRoundingMode) {
  const Picture src = PatternPicture(37, 29);
  for (std::int32_t kind : {kInterNearest, kInterLinear, kInterCubic, kInterSuper, kInterLanczos}) {
    // Super-sampling only reduces, hence 0.7; the others enlarge by 1.9, and 37 x 1.9 = 70.3 fits
    // the 80x80 destination.
    const double factor = kind == kInterSuper ? 0.7 : 1.9;
    Picture reference(80, 80);
    ASSERT_EQ(ResizeWhole(src, reference, factor, factor, kind), kResizeOk);
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
      // The mode is set through the standard floating-point environment, which the control-word
      // reads then reflect.
      ASSERT_EQ(std::fesetround(mode), 0);
      const std::uint16_t control = GetX87ControlWord();
      const std::uint32_t mxcsr = GetMxcsr();
      Picture dst(80, 80);
      const std::int32_t status = ResizeWhole(src, dst, factor, factor, kind);
      const int after = std::fegetround();
      const std::uint16_t controlAfter = GetX87ControlWord();
      const std::uint32_t mxcsrAfter = GetMxcsr();
      // The default mode is restored before any assertion can leave the test with the changed
      // mode.
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(status, kResizeOk);
      EXPECT_EQ(after, mode);
      EXPECT_EQ(controlAfter, control);
      // Only MXCSR bits 6 and up are compared, so flags raised during the resize do not count.
      EXPECT_EQ(mxcsrAfter & 0xFFC0u, mxcsr & 0xFFC0u);
      // Super-sampling is left out of the byte comparison because its sums are rounded in the
      // caller's mode.
      if (kind != kInterSuper) {
        EXPECT_EQ(dst.bytes, reference.bytes) << "kind " << kind << " mode " << mode;
      }
    }
  }
}

}  // namespace
}  // namespace tavix::resize::test
