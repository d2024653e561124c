#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "guard_page_fixture.h"
#include "resize/aligned_alloc.h"
#include "resize/resize.h"
#include "resize/resize_dispatch.h"
#include "resize/resize_engine.h"
#include "resize/sse_resize.h"
#include "resize/sse_super_sampling.h"
#include "resize/super_sampling.h"
#include "resize_test_support.h"
#include "variant_outcome.h"

namespace tavix::resize::test {
namespace {

const VariantCalls kSse{sse::ResizeEntrySse, sse::ResizeEngine, sse::ResizeSuperSampling};
const VariantCalls kGeneric{ResizeGeneric, ResizeEngine, ResizeSuperSampling};

TEST(SseVariant, NoAccessOutsideTheImages) { RunGuardPageCases(kSse, 20261212, 1500); }

// Kinds on which the variants agree to the bit: nearest, linear on integer samples, super-sampling.
// Small pictures lower cubic and Lanczos to those kinds too, but the draw keeps them apart.
// Nearest neighbour with factors as source distances cuts the destination by each variant's own rule.
bool MustAgree(const Case& c) {
  if (c.kind == kInterNearest) return c.mapMode == 1;
  if (c.kind == kInterSuper) return true;
  return c.kind == kInterLinear && c.sampleType != 2;
}

TEST(SseVariant, EqualsTheGenericVariantWhereTheArithmeticIsTheSame) {
  std::mt19937 rng(77031);
  int compared = 0;
  for (int i = 0; i < 3000 && compared < 1500; ++i) {
    Case c = MakeCase(rng);
    if (!MustAgree(c)) continue;
    SeparateRows(c);
    ++compared;
    const Outcome want = RunVariant(kGeneric, c);
    const Outcome got = RunVariant(kSse, c);
    ASSERT_EQ(got.status, want.status) << c.Describe();
    ASSERT_EQ(got.planes, want.planes) << c.Describe();
  }
  EXPECT_GE(compared, 500);
}

// Larger pictures than the random table: the product's field doubling and full-screen sizes, and a
// halving, each through both entries.
TEST(SseVariant, EqualsTheGenericVariantOnTheProductCalls) {
  struct Call {
    std::int32_t srcWidth, srcHeight, dstWidth, dstHeight;
    double xFactor, yFactor;
    std::int32_t kind;
  };
  constexpr Call kCalls[] = {{704, 240, 704, 480, 1.0, 2.0, kInterLinear},
                             {704, 480, 1920, 1080, 1920.0 / 704, 1080.0 / 480, kInterNearest},
                             {352, 240, 704, 480, 2.0, 2.0, kInterLinear},
                             {704, 480, 352, 240, 0.5, 0.5, kInterSuper},
                             {704, 480, 300, 200, 300.0 / 704, 200.0 / 480, kInterSuper}};
  for (const auto& k : kCalls) {
    Picture src = PatternPicture(k.srcWidth, k.srcHeight);
    std::mt19937 rng(k.srcWidth + k.dstWidth);
    for (auto& b : src.bytes) b = static_cast<std::uint8_t>(b ^ (rng() & 0x3F));
    Picture want(k.dstWidth, k.dstHeight, 7);
    Picture got(k.dstWidth, k.dstHeight, 7);
    const ImageRect roi{0, 0, k.srcWidth, k.srcHeight};
    ASSERT_EQ(ResizeGeneric(src.bytes.data(), {k.srcWidth, k.srcHeight}, src.Step(), roi, want.bytes.data(),
                            want.Step(), {k.dstWidth, k.dstHeight}, k.xFactor, k.yFactor, k.kind),
              kResizeOk);
    ASSERT_EQ(sse::ResizeEntrySse(src.bytes.data(), {k.srcWidth, k.srcHeight}, src.Step(), roi, got.bytes.data(),
                                  got.Step(), {k.dstWidth, k.dstHeight}, k.xFactor, k.yFactor, k.kind),
              kResizeOk);
    EXPECT_EQ(got.bytes, want.bytes) << k.srcWidth << "x" << k.srcHeight << " kind " << k.kind;
  }
}

// The entry's routing and the engine's checks are the generic variant's.
TEST(SseVariant, ReportsTheSameStatuses) {
  const Picture src = PatternPicture(8, 8);
  Picture dst(16, 16);
  struct StatusCase {
    ImageRect roi;
    double xFactor, yFactor;
    std::int32_t kind, want;
  };
  constexpr StatusCase kCases[] = {{{0, 0, 8, 8}, 0.5, 0.5, kInterSuper, kResizeOk},
                                   {{0, 0, 8, 8}, 2.0, 0.5, kInterSuper, kResizeBadInterpolation},
                                   {{0, 0, 8, 8}, 1.0, 1.0, 3, kResizeBadInterpolation},
                                   {{0, 0, 8, 8}, 0.0, 1.0, 3, kResizeBadFactor},
                                   {{0, 0, 8, 8}, 0.0, 0.5, kInterSuper, kResizeBadFactor},
                                   {{0, 0, 8, 8}, -1.0, 0.5, kInterSuper, kResizeBadFactor},
                                   {{8, 0, 4, 4}, 1.0, 1.0, kInterLinear, kResizeRoiOutside},
                                   {{0, 0, 0, 4}, 1.0, 1.0, kInterLinear, kResizeBadSize}};
  for (const auto& c : kCases) {
    EXPECT_EQ(sse::ResizeEntrySse(src.bytes.data(), {8, 8}, src.Step(), c.roi, dst.bytes.data(), dst.Step(),
                                  {16, 16}, c.xFactor, c.yFactor, c.kind),
              c.want)
        << c.kind << " " << c.xFactor;
  }
}

// A failed scratch allocation ends the call with -9 and writes nothing, in the engine and in the
// super-sampling row functions.
TEST(SseVariant, FailedAllocationWritesNothing) {
  const ResizeHeap previous = SetResizeHeap({[](std::size_t) -> void* { return nullptr; }, [](void*) {}});
  const Picture src = PatternPicture(16, 16);
  for (std::int32_t kind : {kInterLinear, kInterCubic, kInterLanczos, kInterSuper, kInterNearest}) {
    Picture dst(8, 8, 9);
    EXPECT_EQ(sse::ResizeEntrySse(src.bytes.data(), {16, 16}, src.Step(), {0, 0, 16, 16}, dst.bytes.data(),
                                  dst.Step(), {8, 8}, 0.5, 0.5, kind),
              kResizeNoMemory)
        << kind;
    for (auto b : dst.bytes) ASSERT_EQ(b, 9) << kind;
  }
  SetResizeHeap(previous);
}

class SseDispatch : public ::testing::Test {
 protected:
  void TearDown() override { ResizeVariantIndex.store(1); }
};

// Cubic rounds differently in the two variants, so the public entry shows which one ran.
TEST_F(SseDispatch, SlotTwoRunsTheSseVariant) {
  EXPECT_EQ(ResizeVariantTable[2], &sse::ResizeEntrySse);
  Picture src(16, 16);
  std::mt19937 rng(5);
  for (auto& b : src.bytes) b = static_cast<std::uint8_t>(rng());
  Picture sseOut(40, 40);
  Picture genericOut(40, 40);
  ASSERT_EQ(sse::ResizeEntrySse(src.bytes.data(), {16, 16}, src.Step(), {0, 0, 16, 16}, sseOut.bytes.data(),
                                sseOut.Step(), {40, 40}, 2.5, 2.5, kInterCubic),
            kResizeOk);
  ASSERT_EQ(ResizeGeneric(src.bytes.data(), {16, 16}, src.Step(), {0, 0, 16, 16}, genericOut.bytes.data(),
                          genericOut.Step(), {40, 40}, 2.5, 2.5, kInterCubic),
            kResizeOk);
  ASSERT_NE(sseOut.bytes, genericOut.bytes);

  ASSERT_EQ(SetResizeVariant(5), 0);
  EXPECT_EQ(ResizeVariantIndex.load(), 2);
  Picture dst(40, 40);
  ASSERT_EQ(ResizeWhole(src, dst, 2.5, 2.5, kInterCubic), kResizeOk);
  EXPECT_EQ(dst.bytes, sseOut.bytes);

  ResizeVariantIndex.store(1);
  ASSERT_EQ(ResizeWhole(src, dst, 2.5, 2.5, kInterCubic), kResizeOk);
  EXPECT_EQ(dst.bytes, genericOut.bytes);
}

// Worked values of the super-sampling path through the variant's entry.
TEST(SseVariant, SuperSamplingAveragesBlocks) {
  struct Block {
    std::uint8_t v[4];
    std::uint8_t want;
  };
  constexpr Block kBlocks[] = {{{1, 2, 2, 2}, 2}, {{1, 2, 2, 3}, 2}, {{2, 2, 3, 3}, 3}};
  for (const auto& b : kBlocks) {
    Picture src(2, 2);
    for (int i = 0; i < 4; ++i) std::memset(src.Pixel(i % 2, i / 2), b.v[i], 3);
    Picture dst(1, 1);
    ASSERT_EQ(sse::ResizeEntrySse(src.bytes.data(), {2, 2}, src.Step(), {0, 0, 2, 2}, dst.bytes.data(), dst.Step(),
                                  {1, 1}, 0.5, 0.5, kInterSuper),
              kResizeOk);
    EXPECT_EQ(dst.bytes[0], b.want) << int(b.v[0]) << int(b.v[1]) << int(b.v[2]) << int(b.v[3]);
  }
}

// x factor 0.4: windows of 2.5 columns, 0.5 of the cut column on each side.
TEST(SseVariant, SuperSamplingWeighsCutColumns) {
  Image<float> src(10, 1, 1);
  for (int i = 0; i < 10; ++i) src.samples[i] = static_cast<float>(1 << i);
  Image<float> dst(4, 1, 1);
  ASSERT_EQ(sse::ResizeSuperSampling(src.samples.data(), 10, 1, src.StepBytes(), 0, 0, 10, 1, dst.samples.data(),
                                     dst.StepBytes(), 4, 1, 0.4, 1.0, 1, 1, kSample32f, 0, 1),
            kResizeOk);
  const double want[4] = {(1 + 2 + 0.5 * 4) * 0.4, (0.5 * 4 + 8 + 16) * 0.4, (32 + 64 + 0.5 * 128) * 0.4,
                          (0.5 * 128 + 256 + 512) * 0.4};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dst.samples[k], static_cast<float>(want[k])) << k;
}

// A window after a cut column starts with the cut part, then adds its whole columns one by one from
// the left, and leaves out a cut part of 1e-7 or less: the order shows on floats of very different
// sizes, the left-out part on a large column.
TEST(SseVariant, SuperSamplingSumsEachWindowFromItsCutColumn) {
  struct Row {
    std::vector<float> samples;
    double factor;
    std::vector<double> want;  // each window's sum, in the order it is formed
  };
  const double factor = 1.0 / 1.99999999;
  const double step = 1.0 / factor;  // as the driver forms it
  const Row kRows[] = {
      // Step 2.5: the second window is 0.5 x 1 + 1e20 - 1e20, which is 0 from the left.
      {{1, 2, 1, 1e20f, -1e20f, 3, 4, 5, 6, 7},
       0.4,
       {1.0 + 2.0 + 0.5 * 1.0, (0.5 * 1.0 + 1e20) + -1e20, 3.0 + 4.0 + 0.5 * 5.0, (0.5 * 5.0 + 6.0) + 7.0}},
      // Step just below 2: the first window leaves 1e-8 of column 1, which the second leaves out.
      {{0, 1e10f, 2, 3, 4, 5, 6, 7, 8, 9}, factor, {0.0 + (step - 1.0) * 1e10, 2.0 + 3.0}},
  };
  for (const Row& r : kRows) {
    const auto width = static_cast<std::int32_t>(r.samples.size());
    const auto count = static_cast<std::int32_t>(r.want.size());
    std::vector<float> dst(r.want.size(), -1.0f);
    ASSERT_EQ(sse::ResizeSuperSampling(r.samples.data(), width, 1, width * 4, 0, 0, width, 1, dst.data(), count * 4,
                                       count, 1, r.factor, 1.0, 1, 1, kSample32f, 0, 1),
              kResizeOk);
    for (std::int32_t k = 0; k < count; ++k)
      EXPECT_EQ(dst[k], static_cast<float>(static_cast<double>(static_cast<float>(r.want[k])) * (r.factor * 1.0)))
          << "factor " << r.factor << " pixel " << k;
  }
}

// Field doubling: destination rows 0 and 479 are source rows 0 and 239.
TEST(SseVariant, LinearDoublingMeetsTheFirstAndLastRows) {
  const Picture src = PatternPicture(640, 240);
  Picture dst(640, 480);
  ASSERT_EQ(sse::ResizeEntrySse(src.bytes.data(), {640, 240}, src.Step(), {0, 0, 640, 240}, dst.bytes.data(),
                                dst.Step(), {640, 480}, 1.0, 2.0, kInterLinear),
            kResizeOk);
  EXPECT_EQ(0, std::memcmp(dst.Pixel(0, 0), src.Pixel(0, 0), 640 * 3));
  EXPECT_EQ(0, std::memcmp(dst.Pixel(0, 479), src.Pixel(0, 239), 640 * 3));
}

}  // namespace
}  // namespace tavix::resize::test
