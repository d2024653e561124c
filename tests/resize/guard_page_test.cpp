#include <cstring>

#include <gtest/gtest.h>

#include "guard_page_fixture.h"
#include "resize/resize.h"
#include "resize/resize_engine.h"
#include "resize/super_sampling.h"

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

}  // namespace
}  // namespace tavix::resize::test
