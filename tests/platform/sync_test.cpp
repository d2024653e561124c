#include "platform/sync.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

#include "platform/clock.h"
#include "platform/thread.h"

using namespace tavix::platform;

TEST(Event, AutoResetReleasesOneWaitAndManualResetStaysSignalled) {
  Handle autoEvent = createEvent(false, true);
  EXPECT_EQ(waitOne(autoEvent, 0), 0);
  EXPECT_EQ(waitOne(autoEvent, 0), kWaitTimeout);

  Handle manual = createEvent(true, false);
  EXPECT_EQ(waitOne(manual, 0), kWaitTimeout);
  ASSERT_TRUE(setEvent(manual));
  EXPECT_EQ(waitOne(manual, 0), 0);
  EXPECT_EQ(waitOne(manual, 0), 0);
  ASSERT_TRUE(resetEvent(manual));
  EXPECT_EQ(waitOne(manual, 0), kWaitTimeout);
}

TEST(Semaphore, CountsBetweenZeroAndItsMaximum) {
  Handle s = createSemaphore(1, 2);
  long previous = -1;
  EXPECT_TRUE(releaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(releaseSemaphore(s, 1));  // would pass the maximum
  EXPECT_EQ(waitOne(s, 0), 0);
  EXPECT_EQ(waitOne(s, 0), 0);
  EXPECT_EQ(waitOne(s, 0), kWaitTimeout);
  EXPECT_EQ(createSemaphore(3, 2), nullptr);
}

TEST(NullHandle, FailsAtOnceAndClosesQuietly) {
  Handle none;
  EXPECT_EQ(waitOne(none, kInfinite), kWaitFailed);
  EXPECT_FALSE(setEvent(none));
  EXPECT_FALSE(releaseSemaphore(none));
  closeHandle(none);
  std::array<Handle, 2> mixed{createEvent(true, true), nullptr};
  EXPECT_EQ(waitAny(mixed, 0), kWaitFailed);
}

TEST(WaitAny, ReturnsTheLowestSignalledIndexAndTakesOnlyThatObject) {
  std::array<Handle, 3> objects{createEvent(false, false), createEvent(false, true), createSemaphore(1, 1)};
  EXPECT_EQ(waitAny(objects, 0), 1);
  EXPECT_EQ(waitAny(objects, 0), 2);
  EXPECT_EQ(waitAny(objects, 0), kWaitTimeout);
  setEvent(objects[0]);
  releaseSemaphore(objects[2]);
  EXPECT_EQ(waitAny(objects, 0), 0);
  EXPECT_EQ(waitAny(objects, 0), 2);
}

TEST(WaitAny, WakesWhenAnotherThreadSignals) {
  std::array<Handle, 2> objects{createEvent(false, false), createEvent(false, false)};
  Handle worker = startThread("signaller", [&] {
    sleepMs(20);
    setEvent(objects[1]);
    return 0u;
  });
  EXPECT_EQ(waitAny(objects, 5000), 1);
  endThread(worker, 1000);
}

TEST(Wait, TimesOutAfterTheScaledTime) {
  setTimeScale(0.01);
  const auto start = steadyMs();
  EXPECT_EQ(waitOne(createEvent(true, false), 2000), kWaitTimeout);
  EXPECT_GE(steadyMs() - start, 1900u);
  setTimeScale(1.0);
}

TEST(Wait, ObjectOutlivesTheOwnersCloseWhileAThreadWaits) {
  Handle event = createEvent(true, false);
  Handle waiterCopy = event;
  std::atomic<int> result{99};
  Handle worker = startThread("waiter", [&, waiterCopy] {
    result = waitOne(waiterCopy, 5000);
    return 0u;
  });
  Handle keep = event;
  closeHandle(event);
  EXPECT_EQ(event, nullptr);
  setEvent(keep);
  endThread(worker, 5000);
  EXPECT_EQ(result.load(), 0);
}
