#include "stream/elapsed_mark.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/thread.h"

using tavix::stream::ElapsedMarkPassed;
using tavix::stream::StartElapsedMark;

namespace {

TEST(ElapsedMark, ExpiresAfterTheGivenSeconds) {
  const double scale = tavix::platform::timeScale();
  tavix::platform::setTimeScale(0.001);
  EXPECT_EQ(StartElapsedMark(), 1);
  EXPECT_EQ(ElapsedMarkPassed(3600), 0);
  tavix::platform::sleepMs(2100);
  EXPECT_EQ(ElapsedMarkPassed(2), 1);
  // Expired: the next start takes a new mark.
  EXPECT_EQ(StartElapsedMark(), 1);
  EXPECT_EQ(ElapsedMarkPassed(2), 0);
  // Not expired: a second start keeps the running mark.
  tavix::platform::sleepMs(1500);
  StartElapsedMark();
  tavix::platform::sleepMs(600);
  EXPECT_EQ(ElapsedMarkPassed(2), 1);
  tavix::platform::setTimeScale(scale);
}

}  // namespace
