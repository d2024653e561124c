#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "guard_page_fixture.h"
#include "resize/aligned_alloc.h"
#include "resize/resize.h"
#include "resize/resize_dispatch.h"
#include "resize/resize_engine.h"
#include "resize/sse2_names.h"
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
bool MustAgree(const Case& c) {
  if (c.kind == kInterSuper) return c.mapMode == 1 || (c.xFactor >= 1.0 && c.yFactor >= 1.0);
  if (c.kind == kInterNearest) return true;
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
    if (MustAgree(c) || c.kind == kInterSuper) continue;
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

}  // namespace
}  // namespace tavix::resize::test
