#include "stream/picture_deadline.h"

#include <gtest/gtest.h>

#include <chrono>

using tavix::stream::PictureDeadline;

namespace {

TEST(PictureDeadline, PassesOnlyWhenNoPictureCameForTheWholeTime) {
  struct Step {
    DWORD pictures;
    int atMs;
    bool passed;
  };
  constexpr Step kSteps[] = {
      {0, 0, false},     {0, 19999, false}, {1, 19999, false},  // a picture restarts the time
      {1, 39998, false}, {1, 39999, true},  {1, 45000, true},   {2, 45000, false},
      {2, 64999, false}, {2, 65000, true},
  };
  const auto start = std::chrono::steady_clock::now();
  PictureDeadline deadline(20);
  for (const auto& s : kSteps)
    EXPECT_EQ(deadline.Passed(s.pictures, start + std::chrono::milliseconds(s.atMs)), s.passed)
        << s.pictures << " at " << s.atMs;
}

}  // namespace
