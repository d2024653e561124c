#include <cstring>

#include <gtest/gtest.h>

#include "guard_page_fixture.h"
#include "resize/resize.h"
#include "resize/resize_engine.h"
#include "resize/sse2_names.h"
#include "resize/sse_resize.h"
#include "resize/sse_super_sampling.h"
#include "resize/super_sampling.h"
#include "variant_outcome.h"

namespace tavix::resize::test {
namespace {

TEST(GuardPages, NoAccessOutsideTheImages) {
  RunGuardPageCases({vazeZedavu_8u_C3R, ResizeEngine, ResizeSuperSampling}, 20240611, 1500);
}

// Super-sampling reads no further than the columns its destination needs: ten destination pixels of
// a halving read 23 source pixels, even of a 100-pixel region.
TEST(GuardPages, SuperSamplingReadsOnlyTheColumnsItNeeds) {
  GuardedBlock src(23 * 3, true);
  std::memset(src.data(), 40, 23 * 3);
  GuardedBlock dst(10 * 3, true);
  ASSERT_EQ(vazeZedavu_8u_C3R(src.data(), {100, 1}, 300, {0, 0, 100, 1}, dst.data(), 30, {10, 1}, 0.5, 1.0,
                              kInterSuper),
            kResizeOk);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(dst.data()[i], 40);
}

// Any non-zero planar flag means planes: the pointer arrays are never read as pixels, and the result
// is the one flag 1 gives.
TEST(GuardPages, AnyNonZeroPlanarFlagMeansPlanes) {
  const VariantCalls kVariants[] = {{ResizeGeneric, ResizeEngine, ResizeSuperSampling},
                                    {sse::ResizeEntrySse, sse::ResizeEngine, sse::ResizeSuperSampling},
                                    {sse2::Sse2Resize_8u_C3R, sse2::Sse2ResizeEngine, sse2::Sse2ResizeSuper},
                                    {sse3::Sse3Resize_8u_C3R, sse3::Sse3ResizeEngine, sse3::Sse3ResizeSuper}};
  for (const VariantCalls& calls : kVariants)
    for (const std::int32_t kind : kKinds)
      for (const std::int32_t sampleType : {0, 1, 2})
        for (const std::int32_t channels : {3, 4})
          for (const std::int32_t flag : {2, -1, 255}) {
            const double factor = kind == kInterSuper ? 0.5 : 1.5;
            Case c{kind, sampleType, {1, channels, flag}, 12, 9, 52, {0, 0, 12, 9}, 18, 14, 80, factor, factor, 1,
                   false};
            RunCase(calls, c, true);
            RunCase(calls, c, false);
            if (HasFatalFailure()) return;
            Case one = c;
            one.layout.planar = 1;
            const Outcome got = RunVariant(calls, c);
            const Outcome want = RunVariant(calls, one);
            EXPECT_EQ(got.status, want.status) << c.Describe();
            EXPECT_EQ(got.planes, want.planes) << c.Describe();
          }
}

}  // namespace
}  // namespace tavix::resize::test
