/*
 * PictureDeadline(20) reports passed once 20000 ms go by with the picture count unchanged; each
 * new count restarts the wait.
 */
#include "stream/picture_deadline.h"

#include <gtest/gtest.h>

using tavix::stream::PictureDeadline;

namespace {

TEST(PictureDeadline, PassesOnlyWhenNoPictureCameForTheWholeTime) {
  struct Step {
    DWORD pictures;
    int atMs;
    bool passed;
  };
  // Count 1 arrives at 19999, so 39999 is the first step at which 20000 ms have passed. The new
  // count at 45000 pushes the limit to 65000.
  constexpr Step kSteps[] = {
      {0, 0, false},     {0, 19999, false}, {1, 19999, false},  // a picture restarts the time
      {1, 39998, false}, {1, 39999, true},  {1, 45000, true},   {2, 45000, false},
      {2, 64999, false}, {2, 65000, true},
  };
  constexpr std::uint64_t kStartMs = 123456;
  PictureDeadline deadline(20);
  for (const auto& s : kSteps)
    EXPECT_EQ(deadline.Passed(s.pictures, kStartMs + s.atMs), s.passed) << s.pictures << " at " << s.atMs;
}

}  // namespace
