#include "stream/elapsed_mark.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/thread.h"

using tavix::stream::ElapsedMarkPassed;
using tavix::stream::StartElapsedMark;

namespace {

// The clock runs a thousand times slower while the test checks that a mark has not expired, so a
// stall of the machine there cannot expire it, and a thousand times faster through the sleeps that
// must expire it.
constexpr double kHeld = 1000.0;
constexpr double kFast = 0.001;

TEST(ElapsedMark, ExpiresAfterTheGivenSeconds) {
  const double scale = tavix::platform::timeScale();
  tavix::platform::setTimeScale(kHeld);
  EXPECT_EQ(StartElapsedMark(), 1);
  EXPECT_EQ(ElapsedMarkPassed(3600), 0);
  tavix::platform::setTimeScale(kFast);
  tavix::platform::sleepMs(2100);
  EXPECT_EQ(ElapsedMarkPassed(2), 1);
  // Expired: the next start takes a new mark.
  tavix::platform::setTimeScale(kHeld);
  EXPECT_EQ(StartElapsedMark(), 1);
  EXPECT_EQ(ElapsedMarkPassed(2), 0);
  // Not expired: a second start keeps the running mark.
  tavix::platform::setTimeScale(kFast);
  tavix::platform::sleepMs(1500);
  tavix::platform::setTimeScale(kHeld);
  StartElapsedMark();
  tavix::platform::setTimeScale(kFast);
  tavix::platform::sleepMs(600);
  EXPECT_EQ(ElapsedMarkPassed(2), 1);
  tavix::platform::setTimeScale(scale);
}

}  // namespace
