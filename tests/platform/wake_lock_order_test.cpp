// A change of scale calls the wakes of the parked waits, and a wake may take the waits' lock
// (set an event): waits of every kind that time out meanwhile must not deadlock against it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/waitable.h"

using namespace tavix::platform;

namespace {

// Enough time-outs that the two orders, were they crossed, meet many times over.
constexpr int kRounds = 500;
// The rounds take about a second; a few under a tracer.
constexpr auto kEndCeiling = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4);

struct Waiter {
  const char* name;
  bool onWorkerThread;
  std::function<void(const Handle& event, const Handle& semaphore, const Handle& thread)> timeOut;
};

const Waiter kWaiters[] = {
    {"an event", false, [](const Handle& event, const Handle&, const Handle&) { waitOne(event, 1); }},
    {"a semaphore", false, [](const Handle&, const Handle& semaphore, const Handle&) { waitOne(semaphore, 1); }},
    {"a thread's end", false, [](const Handle&, const Handle&, const Handle& thread) { waitOne(thread, 1); }},
    {"several objects", false,
     [](const Handle& event, const Handle& semaphore, const Handle&) {
       const Handle objects[] = {event, semaphore};
       waitAny(objects, 1);
     }},
    {"a sleep", false, [](const Handle&, const Handle&, const Handle&) { sleepMs(1); }},
    {"a worker's sleep", true, [](const Handle&, const Handle&, const Handle&) { sleepMs(1); }},
};

// Every waiter times out kRounds times while another thread changes the scale over and over, with
// a watch whose wake sets an event.
void timeOutBesideScaleChanges() {
  const Handle never = createEvent(true, false);
  const Handle empty = createSemaphore(0, 1);
  Handle running = startThread("running", [] {
    sleepMs(kInfinite);
    return 0u;
  });
  const Handle woken = createEvent(true, false);
  const ScaleWatch watch([&woken] { setEvent(woken); });

  std::atomic<int> waiting{static_cast<int>(std::size(kWaiters))};
  std::vector<std::thread> plain;
  std::vector<Handle> workers;
  for (const Waiter& w : kWaiters) {
    auto rounds = [&never, &empty, &running, &waiting, &w] {
      for (int i = 0; i < kRounds; ++i) w.timeOut(never, empty, running);
      --waiting;
    };
    if (w.onWorkerThread) {
      workers.push_back(startThread(w.name, [rounds] {
        rounds();
        return 0u;
      }));
    } else {
      plain.emplace_back(rounds);
    }
  }
  // Paced, so the waits still get the watches' lock between changes.
  while (waiting.load() > 0) {
    setTimeScale(1.0);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  for (auto& t : plain) t.join();
  for (auto& worker : workers) waitOne(worker, kInfinite);
  endThread(running, kInfinite);
}

// In a process of its own: a deadlock would hold the waits' lock for good, and the process that
// found it ends with it.
TEST(ScaleWatchDeathTest, AWakeThatSetsAnEventRunsBesideWaitsTimingOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::promise<void> ended;
        std::thread stress([&ended] {
          timeOutBesideScaleChanges();
          ended.set_value();
        });
        if (ended.get_future().wait_for(kEndCeiling) != std::future_status::ready) {
          std::fprintf(stderr, "the waits did not end within %lld ms: deadlocked\n",
                       static_cast<long long>(kEndCeiling.count()));
          std::_Exit(1);
        }
        stress.join();
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
