#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "guard_page_fixture.h"
#include "resize/aligned_alloc.h"
#include "resize/fast_path_level.h"
#include "resize/resize.h"
#include "resize/resize_dispatch.h"
#include "resize/resize_engine.h"
#include "resize/sse2_names.h"
#include "resize/sse_resize.h"
#include "resize/sse_super_sampling.h"
#include "resize/super_sampling.h"
#include "resize_test_support.h"
#include "variant_outcome.h"

namespace tavix::resize::test {
namespace {

const VariantCalls kSse2{sse2::Sse2Resize_8u_C3R, sse2::Sse2ResizeEngine, sse2::Sse2ResizeSuper};
const VariantCalls kSse3{sse3::Sse3Resize_8u_C3R, sse3::Sse3ResizeEngine, sse3::Sse3ResizeSuper};
const VariantCalls kGeneric{ResizeGeneric, ResizeEngine, ResizeSuperSampling};

TEST(Sse2Variant, NoAccessOutsideTheImages) { RunGuardPageCases(kSse2, 20261213, 1500); }
TEST(Sse3Variant, NoAccessOutsideTheImages) { RunGuardPageCases(kSse3, 20261214, 600); }

TEST(Sse3Variant, EqualsTheSse2VariantEverywhere) {
  std::mt19937 rng(9151);
  for (int i = 0; i < 2000; ++i) {
    Case c = MakeCase(rng);
    SeparateRows(c);
    const Outcome want = RunVariant(kSse2, c);
    const Outcome got = RunVariant(kSse3, c);
    ASSERT_EQ(got.status, want.status) << c.Describe();
    ASSERT_EQ(got.planes, want.planes) << c.Describe();
  }
}

// Nearest neighbour, linear on integer samples and super-sampling with at least one source pixel per
// destination pixel each way do the generic variant's arithmetic. (Fewer source pixels, possible only
// with factors given as source distances, leave the whole counts at 0; each variant then does its own.)
// Nearest neighbour with factors as source distances cuts the destination by each variant's own rule.
bool MustAgree(const Case& c) {
  if (c.kind == kInterSuper) return c.mapMode == 1 || (c.xFactor >= 1.0 && c.yFactor >= 1.0);
  if (c.kind == kInterNearest) return c.mapMode == 1;
  return c.kind == kInterLinear && c.sampleType != 2;
}

TEST(Sse2Variant, EqualsTheGenericVariantWhereTheArithmeticIsTheSame) {
  std::mt19937 rng(66017);
  int compared = 0;
  for (int i = 0; i < 3000 && compared < 1500; ++i) {
    Case c = MakeCase(rng);
    if (!MustAgree(c)) continue;
    SeparateRows(c);
    ++compared;
    const Outcome want = RunVariant(kGeneric, c);
    const Outcome got = RunVariant(kSse2, c);
    ASSERT_EQ(got.status, want.status) << c.Describe();
    ASSERT_EQ(got.planes, want.planes) << c.Describe();
  }
  EXPECT_GE(compared, 500);
}

// Nearest neighbour with factors as source distances: the generic variant cuts the destination to the
// scaled region only when that is two or more pixels shorter, the SSE-class variants whenever it is
// shorter; both keep at least one pixel.
TEST(Sse2Variant, NearestCutsBySourceDistancesByEachVariantsRule) {
  struct Cut {
    std::int32_t region;
    double factor;
    std::int32_t dst, generic, variants;
  };
  constexpr Cut kCuts[] = {{10, 1.0, 11, 11, 10}, {10, 1.0, 12, 10, 10}, {10, 1.0, 10, 10, 10},
                           {10, 2.0, 6, 6, 5},    {10, 2.0, 5, 5, 5},    {3, 4.0, 2, 1, 1},
                           {3, 4.0, 1, 1, 1},     {9, 0.5, 19, 19, 18}};
  const EngineCall kVariants[] = {sse::ResizeEngine, sse2::Sse2ResizeEngine, sse3::Sse3ResizeEngine};
  // Columns written into row 0 of a destination full of 0xCD from a source full of 0x11.
  const auto written = [](EngineCall engine, const Cut& c) {
    const std::vector<std::uint8_t> src(static_cast<std::size_t>(c.region) * 3 * 2, 0x11);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(c.dst) * 3 * 2, 0xCD);
    EXPECT_EQ(engine(src.data(), c.region, 2, c.region * 3, 0, 0, c.region, 2, dst.data(), c.dst * 3, c.dst, 2,
                     c.factor, 1.0, 0.0, 0.0, 3, 3, 0, 0, kInterNearest, 0),
              kResizeOk);
    std::int32_t columns = 0;
    while (columns < c.dst && dst[static_cast<std::size_t>(columns) * 3] == 0x11) ++columns;
    return columns;
  };
  for (const Cut& c : kCuts) {
    EXPECT_EQ(written(ResizeEngine, c), c.generic) << c.region << " / " << c.factor << " into " << c.dst;
    for (const EngineCall engine : kVariants)
      EXPECT_EQ(written(engine, c), c.variants) << c.region << " / " << c.factor << " into " << c.dst;
  }
}

// Every variant computes under round-to-nearest whatever mode the caller has set, and gives the
// caller's mode back.
TEST(Sse2Variant, PicturesDoNotDependOnTheCallersRoundingMode) {
  const VariantCalls kVariants[] = {
      kGeneric, {sse::ResizeEntrySse, sse::ResizeEngine, sse::ResizeSuperSampling}, kSse2, kSse3};
  std::mt19937 rng(31337);
  int compared = 0;
  for (int i = 0; i < 4000 && compared < 300; ++i) {
    Case c = MakeCase(rng);
    if (c.kind != kInterCubic && c.kind != kInterLanczos && c.kind != kInterSuper) continue;
    SeparateRows(c);
    ++compared;
    for (const VariantCalls& calls : kVariants) {
      const Outcome want = RunVariant(calls, c);
      for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        const Outcome got = RunVariant(calls, c);
        const int after = std::fegetround();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(after, mode) << c.Describe();
        ASSERT_EQ(got.status, want.status) << c.Describe();
        ASSERT_EQ(got.planes, want.planes) << "mode " << mode << " " << c.Describe();
      }
    }
  }
}

// Nearest neighbour and linear through the entries of slots 3 and 4 take the generic variant's fast
// paths; at every level the processor offers they give the bytes of each variant's own engine.
TEST(Sse2Variant, ProductKindsThroughTheEntryEqualTheVariantsOwnEngine) {
  struct Variant {
    ResizeEntry entry;
    EngineCall engine;
  };
  const Variant kVariants[] = {{sse2::Sse2Resize_8u_C3R, sse2::Sse2ResizeEngine},
                               {sse3::Sse3Resize_8u_C3R, sse3::Sse3ResizeEngine}};
  std::vector<Case> cases;
  std::mt19937 rng(52021);
  while (cases.size() < 400) {
    Case c = MakeCase(rng);
    if (!c.throughEntry || (c.kind != kInterNearest && c.kind != kInterLinear)) continue;
    SeparateRows(c);
    cases.push_back(c);
  }
  // The video drawing's field doubling and full-screen zoom, and picture sizes around them.
  const auto product = [](std::int32_t kind, std::int32_t sw, std::int32_t sh, std::int32_t dw, std::int32_t dh) {
    Case c{kind, 0, {3, 3, 0}, sw, sh, sw * 3, {0, 0, sw, sh}, dw, dh, dw * 3, double(dw) / sw, double(dh) / sh, 1,
           true};
    return c;
  };
  cases.push_back(product(kInterLinear, 704, 240, 704, 480));
  cases.push_back(product(kInterLinear, 352, 120, 352, 240));
  cases.push_back(product(kInterLinear, 33, 7, 33, 14));
  cases.push_back(product(kInterNearest, 704, 480, 1920, 1080));
  cases.push_back(product(kInterNearest, 352, 240, 1366, 768));
  cases.push_back(product(kInterNearest, 37, 11, 101, 29));
  const FastPathLevel before = ActiveFastPathLevel();
  for (const FastPathLevel level : {FastPathLevel::kScalar, FastPathLevel::kSsse3, FastPathLevel::kAvx2}) {
    if (SetFastPathLevel(level) != level) continue;
    for (const Variant& v : kVariants)
      for (const Case& c : cases) {
        Case viaEngine = c;
        viaEngine.throughEntry = false;
        const Outcome want = RunVariant({nullptr, v.engine, nullptr}, viaEngine);
        const Outcome got = RunVariant({v.entry, nullptr, nullptr}, c);
        ASSERT_EQ(got.status, want.status) << c.Describe();
        ASSERT_EQ(got.planes, want.planes) << "level " << static_cast<int>(level) << " " << c.Describe();
      }
  }
  SetFastPathLevel(before);
}

// Largest difference between two outcomes, read as samples of the case's type.
double LargestDifference(const Case& c, const Outcome& a, const Outcome& b) {
  double worst = 0.0;
  for (std::size_t p = 0; p < a.planes.size(); ++p) {
    const auto& x = a.planes[p];
    const auto& y = b.planes[p];
    if (c.sampleType == 0) {
      for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(double(x[i]) - double(y[i])));
    } else if (c.sampleType == 1) {
      for (std::size_t i = 0; i + 1 < x.size(); i += 2) {
        std::uint16_t u, v;
        std::memcpy(&u, &x[i], 2);
        std::memcpy(&v, &y[i], 2);
        worst = std::max(worst, std::fabs(double(u) - double(v)));
      }
    } else {
      for (std::size_t i = 0; i + 3 < x.size(); i += 4) {
        float u, v;
        std::memcpy(&u, &x[i], 4);
        std::memcpy(&v, &y[i], 4);
        // Relative to the magnitude of the samples (1.0 .. 2^32 for the fill's exponents).
        worst = std::max(worst, std::fabs(double(u) - double(v)) / std::max(1.0, std::fabs(double(u))));
      }
    }
  }
  return worst;
}

// Cubic, Lanczos and linear 32f round in their own order, and the cubic blocks add 1e-5 before
// rounding: within one step of an integer sample, and within 2e-5 of a float sample's magnitude.
TEST(Sse2Variant, StaysCloseToTheGenericVariantElsewhere) {
  std::mt19937 rng(40411);
  int compared = 0;
  for (int i = 0; i < 4000 && compared < 800; ++i) {
    Case c = MakeCase(rng);
    if (MustAgree(c) || c.kind == kInterSuper || c.kind == kInterNearest) continue;
    SeparateRows(c);
    ++compared;
    const Outcome want = RunVariant(kGeneric, c);
    const Outcome got = RunVariant(kSse2, c);
    ASSERT_EQ(got.status, want.status) << c.Describe();
    const double worst = LargestDifference(c, got, want);
    EXPECT_LE(worst, c.sampleType == 2 ? 2e-5 : 1.0) << c.Describe();
  }
  EXPECT_GE(compared, 300);
}

// The entry's routing and the checks, through both entries.
TEST(Sse2Variant, ReportsTheGenericStatuses) {
  const Picture src = PatternPicture(8, 8);
  struct StatusCase {
    ImageRect roi;
    double xFactor, yFactor;
    std::int32_t kind, want;
  };
  constexpr StatusCase kCases[] = {{{0, 0, 8, 8}, 0.5, 0.5, kInterSuper, kResizeOk},
                                   {{0, 0, 8, 8}, 1.0, 1.0, kInterSuper, kResizeOk},
                                   {{0, 0, 8, 8}, 2.0, 0.5, kInterSuper, kResizeBadInterpolation},
                                   {{0, 0, 8, 8}, 1.0, 1.0, 3, kResizeBadInterpolation},
                                   {{0, 0, 8, 8}, 0.0, 1.0, kInterLinear, kResizeBadFactor},
                                   {{0, 0, 8, 8}, std::numeric_limits<double>::quiet_NaN(), 1.0, kInterSuper, kResizeBadFactor},
                                   {{0, 0, 8, 8}, 0.0, 0.5, kInterSuper, kResizeBadFactor},
                                   {{0, 0, 8, 8}, -1.0, 0.5, kInterSuper, kResizeBadFactor},
                                   {{0, 0, 8, 8}, 0.5, -1.0, kInterSuper, kResizeBadFactor},
                                   {{8, 0, 4, 4}, 1.0, 1.0, kInterLinear, kResizeRoiOutside},
                                   {{0, 8, 4, 4}, 0.5, 0.5, kInterSuper, kResizeRoiOutside},
                                   {{0, 0, 0, 4}, 1.0, 1.0, kInterLinear, kResizeBadSize}};
  for (const ResizeEntry entry : {kSse2.entry, kSse3.entry}) {
    for (const auto& c : kCases) {
      Picture dst(16, 16, 5);
      EXPECT_EQ(entry(src.bytes.data(), {8, 8}, src.Step(), c.roi, dst.bytes.data(), dst.Step(), {16, 16}, c.xFactor,
                      c.yFactor, c.kind),
                c.want)
          << c.kind << " " << c.xFactor << " " << c.yFactor;
      if (c.want == kResizeOk) continue;
      for (auto b : dst.bytes) ASSERT_EQ(b, 5) << c.kind << " " << c.xFactor;
    }
  }
}

// A failed allocation ends the call with -9 and writes nothing, in the engine and in super-sampling.
TEST(Sse2Variant, FailedAllocationWritesNothing) {
  const ResizeHeap previous = SetResizeHeap({[](std::size_t) -> void* { return nullptr; }, [](void*) {}});
  const Picture src = PatternPicture(16, 16);
  for (const ResizeEntry entry : {kSse2.entry, kSse3.entry}) {
    for (std::int32_t kind : {kInterLinear, kInterCubic, kInterLanczos, kInterSuper, kInterNearest}) {
      Picture dst(8, 8, 9);
      EXPECT_EQ(entry(src.bytes.data(), {16, 16}, src.Step(), {0, 0, 16, 16}, dst.bytes.data(), dst.Step(), {8, 8},
                      kind == kInterSuper ? 0.4 : 0.5, 0.5, kind),
                kResizeNoMemory)
          << kind;
      for (auto b : dst.bytes) ASSERT_EQ(b, 9) << kind;
    }
  }
  SetResizeHeap(previous);
}

class Sse2Dispatch : public ::testing::Test {
 protected:
  void TearDown() override { ResizeVariantIndex.store(1); }
};

// Cubic rounds differently from the generic variant, so the public entry shows which variant ran;
// super-sampling gives its worked mean through both slots.
TEST_F(Sse2Dispatch, SlotsThreeAndFourRunTheVariants) {
  EXPECT_EQ(ResizeVariantTable[3], &sse2::Sse2Resize_8u_C3R);
  EXPECT_EQ(ResizeVariantTable[4], &sse3::Sse3Resize_8u_C3R);
  Picture src(16, 16);
  std::mt19937 rng(11);
  for (auto& b : src.bytes) b = static_cast<std::uint8_t>(rng());
  Picture variantOut(40, 40);
  Picture genericOut(40, 40);
  ASSERT_EQ(sse2::Sse2Resize_8u_C3R(src.bytes.data(), {16, 16}, src.Step(), {0, 0, 16, 16}, variantOut.bytes.data(),
                                    variantOut.Step(), {40, 40}, 2.5, 2.5, kInterCubic),
            kResizeOk);
  ASSERT_EQ(ResizeGeneric(src.bytes.data(), {16, 16}, src.Step(), {0, 0, 16, 16}, genericOut.bytes.data(),
                          genericOut.Step(), {40, 40}, 2.5, 2.5, kInterCubic),
            kResizeOk);
  ASSERT_NE(variantOut.bytes, genericOut.bytes);

  struct Slot {
    std::int32_t type, slot;
  };
  for (const Slot s : {Slot{6, 3}, Slot{9, 3}, Slot{8, 4}, Slot{32, 4}}) {
    ASSERT_EQ(SetResizeVariant(s.type), 0);
    EXPECT_EQ(ResizeVariantIndex.load(), s.slot);
    Picture dst(40, 40);
    ASSERT_EQ(ResizeWhole(src, dst, 2.5, 2.5, kInterCubic), kResizeOk);
    EXPECT_EQ(dst.bytes, variantOut.bytes) << s.type;

    Picture block(2, 2);
    const std::uint8_t values[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) std::memset(block.Pixel(i % 2, i / 2), values[i], 3);
    Picture mean(1, 1);
    ASSERT_EQ(ResizeWhole(block, mean, 0.5, 0.5, kInterSuper), kResizeOk);
    EXPECT_EQ(mean.bytes, std::vector<std::uint8_t>(3, 3)) << s.type;
  }
}

// Every footprint of a constant picture averages to that constant: in every phase, type and layout,
// for the reductions whose last column or row the footprint walk could miss or overrun, and for
// footprints larger than the region (its last row and column stand in for those beyond).
template <typename T>
void ExpectConstantStaysConstant(const VariantCalls& calls, T value) {
  struct Reduction {
    std::int32_t width, height;
    double xFactor, yFactor;
  };
  constexpr Reduction kReductions[] = {{16, 16, 0.5, 0.5},   {16, 16, 0.5, 0.4},  {16, 16, 0.4, 0.5},
                                       {16, 16, 0.4, 0.3},   {98, 4, 2.0 / 98, 1.0}, {147, 4, 3.0 / 147, 1.0},
                                       {720, 3, 0.499999999975, 1.0}, {4, 10, 1.0, 0.399999992},
                                       {5, 5, 0.01, 0.01},   {5, 3, 0.03, 0.07},  {1, 1, 1.0, 1.0}};
  constexpr Layout kSuperLayouts[] = {{1, 1, 0}, {3, 3, 0}, {4, 3, 0}, {4, 4, 0}};
  for (const auto& r : kReductions) {
    for (const auto& l : kSuperLayouts) {
      Image<T> src(r.width, r.height, l.pixelStride, value);
      const std::int32_t dstWidth = std::max(1, static_cast<std::int32_t>(r.width * r.xFactor + 1e-7));
      const std::int32_t dstHeight = std::max(1, static_cast<std::int32_t>(r.height * r.yFactor + 1e-7));
      Image<T> dst(dstWidth, dstHeight, l.pixelStride, T{7});
      ASSERT_EQ(calls.super(src.samples.data(), r.width, r.height, src.StepBytes(), 0, 0, r.width, r.height,
                            dst.samples.data(), dst.StepBytes(), dstWidth, dstHeight, r.xFactor, r.yFactor,
                            l.pixelStride, l.channels, SampleTypeOf<T>(), 0, 1),
                kResizeOk);
      for (std::int32_t y = 0; y < dstHeight; ++y)
        for (std::int32_t x = 0; x < dstWidth; ++x)
          for (std::int32_t c = 0; c < l.pixelStride; ++c) {
            const T got = dst.At(x, y)[c];
            if (c >= l.channels) {
              ASSERT_EQ(got, T{7});
            } else if constexpr (std::is_same_v<T, float>) {
              ASSERT_NEAR(got, value, 1e-5 * value) << r.width << "x" << r.height << " at " << r.xFactor << ","
                                                     << r.yFactor << " column " << x << " row " << y;
            } else {
              ASSERT_EQ(got, value) << r.width << "x" << r.height << " at " << r.xFactor << "," << r.yFactor
                                    << " layout " << l.pixelStride << "/" << l.channels << " column " << x << " row "
                                    << y;
            }
          }
    }
  }
}

TEST(Sse2Variant, SuperSamplingKeepsAConstantPictureConstant) {
  for (const VariantCalls* calls : {&kSse2, &kSse3}) {
    ExpectConstantStaysConstant<std::uint8_t>(*calls, 255);
    ExpectConstantStaysConstant<std::uint8_t>(*calls, 93);
    ExpectConstantStaysConstant<std::uint16_t>(*calls, 65535);
    ExpectConstantStaysConstant<std::uint16_t>(*calls, 40961);
    ExpectConstantStaysConstant<float>(*calls, 0.75f);
  }
}

// The worked examples: a 2.5-column footprint shares its cut columns; whole-scale halving rounds half up.
TEST(Sse2Variant, SuperSamplingWorkedValues) {
  Image<std::uint8_t> row(8, 1, 1);
  for (int i = 0; i < 8; ++i) row.samples[i] = static_cast<std::uint8_t>(10 * (i + 1));
  Image<std::uint8_t> out(5, 1, 1, 0);
  ASSERT_EQ(sse2::Sse2ResizeSuper(row.samples.data(), 8, 1, row.StepBytes(), 0, 0, 8, 1, out.samples.data(),
                                  out.StepBytes(), 5, 1, 0.4, 1.0, 1, 1, kSample8u, 0, 1),
            kResizeOk);
  EXPECT_EQ(out.samples, (std::vector<std::uint8_t>{18, 42, 68, 0, 0}));  // clipped to 3 columns

  Image<std::uint8_t> block(2, 2, 1);
  block.samples = {1, 2, 3, 4};
  Image<std::uint8_t> mean(1, 1, 1);
  ASSERT_EQ(sse3::Sse3ResizeSuper(block.samples.data(), 2, 2, 2, 0, 0, 2, 2, mean.samples.data(), 1, 1, 1, 0.5, 0.5,
                                  1, 1, kSample8u, 0, 1),
            kResizeOk);
  EXPECT_EQ(mean.samples[0], 3);
}

// Small sources lower the kind: Lanczos on 5 rows runs as cubic, on 3 as linear; cubic on 3 as linear.
TEST(Sse2Variant, SmallSourcesLowerTheKind) {
  struct Lowering {
    std::int32_t width, height, asked, runs;
  };
  constexpr Lowering kCases[] = {{100, 5, kInterLanczos, kInterCubic},
                                 {3, 100, kInterLanczos, kInterLinear},
                                 {100, 3, kInterCubic, kInterLinear},
                                 {100, 1, kInterLanczos, kInterNearest}};
  for (const auto& k : kCases) {
    Picture src(k.width, k.height);
    std::mt19937 rng(k.width * 7 + k.height);
    for (auto& b : src.bytes) b = static_cast<std::uint8_t>(rng());
    Picture asked(37, 23, 1);
    Picture runs(37, 23, 1);
    const double xFactor = 37.0 / k.width;
    const double yFactor = 23.0 / k.height;
    const ImageRect roi{0, 0, k.width, k.height};
    ASSERT_EQ(sse2::Sse2Resize_8u_C3R(src.bytes.data(), {k.width, k.height}, src.Step(), roi, asked.bytes.data(),
                                      asked.Step(), {37, 23}, xFactor, yFactor, k.asked),
              kResizeOk);
    ASSERT_EQ(sse2::Sse2Resize_8u_C3R(src.bytes.data(), {k.width, k.height}, src.Step(), roi, runs.bytes.data(),
                                      runs.Step(), {37, 23}, xFactor, yFactor, k.runs),
              kResizeOk);
    EXPECT_EQ(asked.bytes, runs.bytes) << k.width << "x" << k.height;
  }
}

// Linear 8u at factor 1 copies; doubling meets the first and last rows exactly.
TEST(Sse2Variant, LinearIdentityAndDoubling) {
  const Picture src = PatternPicture(61, 17);
  Picture same(61, 17);
  ASSERT_EQ(sse3::Sse3Resize_8u_C3R(src.bytes.data(), {61, 17}, src.Step(), {0, 0, 61, 17}, same.bytes.data(),
                                    same.Step(), {61, 17}, 1.0, 1.0, kInterLinear),
            kResizeOk);
  EXPECT_EQ(same.bytes, src.bytes);
  Picture doubled(61, 34);
  ASSERT_EQ(sse2::Sse2Resize_8u_C3R(src.bytes.data(), {61, 17}, src.Step(), {0, 0, 61, 17}, doubled.bytes.data(),
                                    doubled.Step(), {61, 34}, 1.0, 2.0, kInterLinear),
            kResizeOk);
  EXPECT_EQ(0, std::memcmp(doubled.Pixel(0, 0), src.Pixel(0, 0), 61 * 3));
  EXPECT_EQ(0, std::memcmp(doubled.Pixel(0, 33), src.Pixel(0, 16), 61 * 3));
}

// The product's two calls and a halving, through both entries, bit for bit as the generic variant.
TEST(Sse2Variant, EqualsTheGenericVariantOnTheProductCalls) {
  struct Call {
    std::int32_t srcWidth, srcHeight, dstWidth, dstHeight;
    double xFactor, yFactor;
    std::int32_t kind;
  };
  constexpr Call kCalls[] = {{704, 240, 704, 480, 1.0, 2.0, kInterLinear},
                             {704, 480, 1920, 1080, 1920.0 / 704, 1080.0 / 480, kInterNearest},
                             {704, 480, 352, 240, 0.5, 0.5, kInterSuper}};
  for (const auto& k : kCalls) {
    Picture src = PatternPicture(k.srcWidth, k.srcHeight);
    std::mt19937 rng(k.srcWidth + k.dstWidth);
    for (auto& b : src.bytes) b = static_cast<std::uint8_t>(b ^ (rng() & 0x3F));
    const ImageRect roi{0, 0, k.srcWidth, k.srcHeight};
    Picture want(k.dstWidth, k.dstHeight, 7);
    ASSERT_EQ(ResizeGeneric(src.bytes.data(), {k.srcWidth, k.srcHeight}, src.Step(), roi, want.bytes.data(),
                            want.Step(), {k.dstWidth, k.dstHeight}, k.xFactor, k.yFactor, k.kind),
              kResizeOk);
    for (const ResizeEntry entry : {kSse2.entry, kSse3.entry}) {
      Picture got(k.dstWidth, k.dstHeight, 7);
      ASSERT_EQ(entry(src.bytes.data(), {k.srcWidth, k.srcHeight}, src.Step(), roi, got.bytes.data(), got.Step(),
                      {k.dstWidth, k.dstHeight}, k.xFactor, k.yFactor, k.kind),
                kResizeOk);
      EXPECT_EQ(got.bytes, want.bytes) << k.srcWidth << "x" << k.srcHeight << " kind " << k.kind;
    }
  }
}

// Lanczos at 1:1 weighs only the base row and column, so every region comes back sample for sample,
// wherever it lies against the image's edges (the ring's first rows and the taps beyond the image).
template <typename T>
void ExpectLanczosReproducesRegions() {
  struct Region {
    ImageRect roi;
  };
  constexpr Region kRegions[] = {{{0, 0, 9, 8}}, {{1, 1, 7, 6}}, {{2, 2, 6, 6}}, {{3, 5, 6, 1}}, {{0, 6, 9, 2}},
                                 {{8, 0, 1, 8}}, {{0, 0, 1, 1}}};
  constexpr Layout kLanczosLayouts[] = {{1, 1, 0}, {3, 3, 0}, {4, 3, 0}, {4, 4, 0}};
  for (const auto& l : kLanczosLayouts) {
    Image<T> src(9, 8, l.pixelStride);
    std::mt19937 rng(l.pixelStride * 10 + l.channels);
    for (auto& v : src.samples) v = static_cast<T>(rng() % 250);
    for (const auto& r : kRegions) {
      Image<T> dst(r.roi.width, r.roi.height, l.pixelStride, T{3});
      ASSERT_EQ(sse2::Sse2ResizeEngine(src.samples.data(), 9, 8, src.StepBytes(), r.roi.x, r.roi.y, r.roi.width,
                                       r.roi.height, dst.samples.data(), dst.StepBytes(), r.roi.width, r.roi.height,
                                       1.0, 1.0, 0.0, 0.0, l.pixelStride, l.channels, SampleTypeOf<T>(), 0,
                                       kInterLanczos, 1),
                kResizeOk);
      for (std::int32_t y = 0; y < r.roi.height; ++y)
        for (std::int32_t x = 0; x < r.roi.width; ++x)
          for (std::int32_t c = 0; c < l.pixelStride; ++c)
            ASSERT_EQ(dst.At(x, y)[c], c < l.channels ? src.At(r.roi.x + x, r.roi.y + y)[c] : T{3})
                << "roi " << r.roi.x << "," << r.roi.y << " layout " << l.pixelStride << "/" << l.channels << " at "
                << x << "," << y << "," << c;
    }
  }
}

TEST(Sse2Variant, LanczosAtOneToOneReproducesEveryRegion) {
  ExpectLanczosReproducesRegions<std::uint8_t>();
  ExpectLanczosReproducesRegions<std::uint16_t>();
  ExpectLanczosReproducesRegions<float>();
}

}  // namespace
}  // namespace tavix::resize::test
