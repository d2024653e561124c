/*
 * Checks events in both reset modes, counting semaphores, thread handles and null handles through
 * waitOne and waitAny, and how endThread's stop request ends a worker's waits. Zero time-out waits
 * read an object's state without blocking. The multi-thread tests release a successes semaphore
 * for each woken waiter, so the main thread knows how many woke before endAll stops the rest.
 * Every blocking wait has a ceiling, so a lost wake-up fails a test rather than hanging it.
 */
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

using namespace tavix::platform;

TEST(Event, AutoResetReleasesOneWaitAndManualResetStaysSignalled) {
  // As the waits show, createEvent takes the reset mode and then the initial state: this
  // auto-reset event starts set, and the first zero time-out wait takes the signal, so the second
  // finds it clear.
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
  // createSemaphore takes the initial count and then the maximum; previous receives the count
  // before the release, here 1.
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
  // A null Handle fails every wait at once, even with kInfinite, and one null entry fails a whole
  // waitAny though entry 0 is ready.
  Handle none;
  EXPECT_EQ(waitOne(none, kInfinite), kWaitFailed);
  EXPECT_FALSE(setEvent(none));
  EXPECT_FALSE(releaseSemaphore(none));
  closeHandle(none);
  std::array<Handle, 2> mixed{createEvent(true, true), nullptr};
  EXPECT_EQ(waitAny(mixed, 0), kWaitFailed);
}

TEST(WaitAny, ReturnsTheLowestSignalledIndexAndTakesOnlyThatObject) {
  // waitAny takes only the lowest ready object: 1 first, then the semaphore's one count at 2, then
  // nothing. After 0 is set and 2 released, 0 wins and 2 stays ready for the next call.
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
  // At scale 0.01 the wait's 2000 ms are counted on the program's clock that steadyMs reads, so at
  // least 1900 of them (100 ms of slack) pass before kWaitTimeout.
  setTimeScale(0.01);
  const auto start = steadyMs();
  EXPECT_EQ(waitOne(createEvent(true, false), 2000), kWaitTimeout);
  EXPECT_GE(steadyMs() - start, 1900u);
  setTimeScale(1.0);
}

TEST(Wait, ObjectOutlivesTheOwnersCloseWhileAThreadWaits) {
  // Copies share one object: closeHandle nulls only the copy it is given, while waiterCopy and
  // keep keep the object alive. The event is manual-reset, so the set reaches the waiter whether
  // or not its wait has begun.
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

namespace {

constexpr std::uint32_t kCeilingMs = 10000;

// Starts `count` threads that each wait once on `object` and note the result; each
// success is also counted on `successes`, so the test can wait for it.
struct Waiters {
  Waiters(int count, const Handle& object, const Handle& successes) {
    // Atomics cannot be moved, so the vector is sized once before any thread starts, and 99 marks
    // a wait that never returned. The threads capture this, so a Waiters must stay where it is
    // until endAll.
    results = std::vector<std::atomic<int>>(static_cast<std::size_t>(count));
    for (auto& r : results) r = 99;
    for (int i = 0; i < count; ++i) {
      threads.push_back(startThread("waiter", [this, i, object, successes] {
        results[static_cast<std::size_t>(i)] = waitOne(object, kCeilingMs);
        if (results[static_cast<std::size_t>(i)] == 0) releaseSemaphore(successes, 1);
        return 0u;
      }));
    }
  }
  // Stops the threads still waiting and counts each kind of result.
  std::pair<int, int> endAll() {
    // Waits still blocked return kWaitStopped, and the results are read only after every thread
    // has ended.
    for (auto& t : threads) endThread(t, kCeilingMs);
    int woken = 0, stopped = 0;
    for (auto& r : results) {
      woken += r == 0;
      stopped += r == kWaitStopped;
    }
    return {woken, stopped};
  }
  std::vector<std::atomic<int>> results;
  std::vector<Handle> threads;
};

}  // namespace

TEST(Event, AutoResetHandsEachSetToExactlyOneWaiterAndStopWakesTheRest) {
  Handle event = createEvent(false, false);
  Handle successes = createSemaphore(0, 100);
  Waiters waiters(5, event, successes);
  // Waiting for each set's success keeps a set from landing on a still-set event and being lost: 3
  // sets wake 3 of the 5 waiters, and 2 are stopped.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(setEvent(event));
    ASSERT_EQ(waitOne(successes, kCeilingMs), 0) << "set " << i;
  }
  EXPECT_EQ(waiters.endAll(), std::make_pair(3, 2));
  EXPECT_EQ(waitOne(event, 0), kWaitTimeout);
}

TEST(Event, ManualResetReleasesEveryWaiter) {
  Handle event = createEvent(true, false);
  Handle successes = createSemaphore(0, 100);
  Waiters waiters(4, event, successes);
  ASSERT_TRUE(setEvent(event));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(waitOne(successes, kCeilingMs), 0);
  EXPECT_EQ(waiters.endAll(), std::make_pair(4, 0));
  EXPECT_EQ(waitOne(event, 0), 0);
}

TEST(Semaphore, AReleaseOfNWakesNWaiters) {
  Handle semaphore = createSemaphore(0, 10);
  Handle successes = createSemaphore(0, 100);
  Waiters waiters(5, semaphore, successes);
  ASSERT_TRUE(releaseSemaphore(semaphore, 3));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(waitOne(successes, kCeilingMs), 0);
  EXPECT_EQ(waiters.endAll(), std::make_pair(3, 2));
  EXPECT_EQ(waitOne(semaphore, 0), kWaitTimeout);
}

TEST(WaitAny, LowestIndexHoldsForRepeatedAndLongLists) {
  Handle a = createEvent(true, true);
  std::array<Handle, 3> repeated{createEvent(false, false), a, a};
  EXPECT_EQ(waitAny(repeated, 0), 1);

  std::vector<Handle> many;
  for (int i = 0; i < 12; ++i) many.push_back(createSemaphore(0, 5));
  releaseSemaphore(many[11], 1);
  releaseSemaphore(many[9], 2);
  // Semaphore 9 holds two counts and 11 holds one: each call takes one count from the lowest ready
  // index, so the calls give 9, 9, 11, then none.
  EXPECT_EQ(waitAny(many, 0), 9);
  EXPECT_EQ(waitAny(many, 0), 9);
  EXPECT_EQ(waitAny(many, 0), 11);
  EXPECT_EQ(waitAny(many, 0), kWaitTimeout);

  Handle worker = startThread("signaller", [&] {
    releaseSemaphore(many[10], 1);
    return 0u;
  });
  EXPECT_EQ(waitAny(many, kCeilingMs), 10);
  endThread(worker, kCeilingMs);
}

TEST(WaitAny, AReadyObjectWinsOverAStopRequest) {
  Handle ready = createEvent(true, true);
  Handle blocked = createEvent(true, false);
  Handle go = createEvent(true, false);
  std::atomic<int> withReady{99};
  std::atomic<int> withoutReady{99};
  Handle worker = startThread("stopped", [&] {
    while (!stopRequested()) waitOne(go, kCeilingMs);
    const std::array<Handle, 2> both{blocked, ready};
    // After the stop, a ready object still wins and returns its index, 1. With nothing ready, the
    // wait returns kWaitStopped at once instead of running to its ceiling.
    withReady = waitAny(both, kCeilingMs);
    withoutReady = waitOne(blocked, kCeilingMs);
    return 0u;
  });
  endThread(worker, kCeilingMs);
  EXPECT_EQ(withReady.load(), 1);
  EXPECT_EQ(withoutReady.load(), kWaitStopped);
}

// Hand-offs back and forth: a wake-up lost anywhere shows as a wait that reaches its ceiling.
TEST(Wait, PingPongBetweenTwoThreadsLosesNoWakeUp) {
  constexpr int kRounds = 5000;
  // pong's maximum of 1 makes a second release without a wait between them fail and count as a
  // failure; the main loop stops once the worker records one.
  Handle ping = createEvent(false, false);
  Handle pong = createSemaphore(0, 1);
  std::atomic<int> failures{0};
  Handle worker = startThread("pong", [&] {
    for (int i = 0; i < kRounds; ++i) {
      if (waitOne(ping, kCeilingMs) != 0 || !releaseSemaphore(pong, 1)) ++failures;
    }
    return 0u;
  });
  for (int i = 0; i < kRounds && failures == 0; ++i) {
    ASSERT_TRUE(setEvent(ping));
    ASSERT_EQ(waitOne(pong, kCeilingMs), 0) << "round " << i;
  }
  endThread(worker, kCeilingMs);
  EXPECT_EQ(failures.load(), 0);
}

// Waits that time out while counts are released: a count is either taken by exactly one
// wait that reports it, or still there afterwards.
TEST(Wait, TimeOutsRacingReleasesNeitherLoseNorDuplicateCounts) {
  constexpr int kConsumers = 3;
  constexpr int kAttempts = 300;
  constexpr long kReleases = 400;
  Handle semaphore = createSemaphore(0, kReleases);
  std::atomic<long> taken{0};
  std::vector<Handle> consumers;
  for (int c = 0; c < kConsumers; ++c) {
    consumers.push_back(startThread("consumer", [&] {
      for (int i = 0; i < kAttempts; ++i) {
        // The time-outs alternate between 0 and 1 ms, so waits keep timing out while counts
        // arrive. The semaphore's maximum equals the number of releases, so no release fails.
        if (waitOne(semaphore, i % 2) == 0) ++taken;
      }
      return 0u;
    }));
  }
  for (long i = 0; i < kReleases; ++i) ASSERT_TRUE(releaseSemaphore(semaphore, 1));
  for (auto& t : consumers) {
    EXPECT_EQ(waitOne(t, kCeilingMs), 0);
    endThread(t, kCeilingMs);
  }
  long left = 0;
  while (waitOne(semaphore, 0) == 0) ++left;
  // A timed-out wait that still took a count would make the sum short, and one count taken twice
  // would make it long.
  EXPECT_EQ(taken.load() + left, kReleases);
}
