#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/waitable.h"

using namespace tavix::platform;

namespace {

// Long enough that a wait keeping its first pace would outlast the ceiling many times over.
constexpr std::uint32_t kNominalWaitMs = 120'000;
constexpr double kCompressed = 0.0005;  // what is left of the wait becomes about 60 ms
constexpr auto kCeiling = std::chrono::seconds(30);

struct Case {
  const char* name;
  bool onWorkerThread;  // a worker's waits also watch its stop request
  std::function<void(const Handle& never, std::uint32_t ms)> wait;
};

const Case kCases[] = {
    {"waitOne", false, [](const Handle& never, std::uint32_t ms) { waitOne(never, ms); }},
    {"waitAny", false,
     [](const Handle& never, std::uint32_t ms) {
       const Handle objects[] = {never, createEvent(false, false)};
       waitAny(objects, ms);
     }},
    {"sleepMs", false, [](const Handle&, std::uint32_t ms) { sleepMs(ms); }},
    {"sleepMs on a worker", true, [](const Handle&, std::uint32_t ms) { sleepMs(ms); }},
    {"waitOne on a worker", true, [](const Handle& never, std::uint32_t ms) { waitOne(never, ms); }},
};

// Runs `body` on the kind of thread the case names and returns once it has ended.
void runOn(const Case& c, const std::function<void()>& body) {
  if (c.onWorkerThread) {
    Handle worker = startThread(c.name, [&] {
      body();
      return 0u;
    });
    waitIgnoringStop(worker, kInfinite);
  } else {
    std::thread(body).join();
  }
}

long voluntarySwitchesOfThisThread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

class ScaledWait : public ::testing::Test {
 protected:
  void TearDown() override { setTimeScale(1.0); }
};

TEST_F(ScaledWait, AWaitUnderWayEndsSoonAfterTheScaleDrops) {
  for (const auto& c : kCases) {
    setTimeScale(1.0);
    const Handle never = createEvent(true, false);
    std::promise<void> started, ended;
    auto body = [&] {
      started.set_value();
      c.wait(never, kNominalWaitMs);
      ended.set_value();
    };
    Handle worker;
    std::thread plain;
    if (c.onWorkerThread) {
      worker = startThread(c.name, [&] {
        body();
        return 0u;
      });
    } else {
      plain = std::thread(body);
    }
    started.get_future().wait();
    setTimeScale(kCompressed);
    EXPECT_EQ(ended.get_future().wait_for(kCeiling), std::future_status::ready) << c.name;
    // Ends a wait that missed the change, so the next case starts clean.
    setEvent(never);
    if (worker) endThread(worker, kNominalWaitMs);
    if (plain.joinable()) plain.join();
  }
}

// A wait stretched while it runs ends no sooner on the program's clock than its nominal length.
TEST_F(ScaledWait, AWaitUnderWayLastsItsNominalTimeAfterTheScaleRises) {
  constexpr std::uint32_t kWaitMs = 100;
  constexpr double kStretched = 4.0;
  for (const auto& c : kCases) {
    setTimeScale(1.0);
    const Handle never = createEvent(true, false);
    std::promise<void> started;
    std::uint64_t lasted = 0;
    std::thread stretcher([&] {
      started.get_future().wait();
      setTimeScale(kStretched);
    });
    runOn(c, [&] {
      const std::uint64_t start = steadyMs();
      started.set_value();
      c.wait(never, kWaitMs);
      lasted = steadyMs() - start;
    });
    stretcher.join();
    EXPECT_GE(lasted, kWaitMs) << c.name;
  }
}

// A timed wait with nothing to end it sleeps through: it does not wake to look at the clock
// between its start and its end.
TEST_F(ScaledWait, AParkedWaitWakesOnlyAtItsEnd) {
  // Waking to look at the clock every few tens of milliseconds would make some twenty switches.
  constexpr std::uint32_t kWaitMs = 1000;
  constexpr long kMostSwitches = 4;
  std::vector<long> switches(std::size(kCases));
  std::vector<std::thread> runners;
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    runners.emplace_back([&, i] {
      const Case& c = kCases[i];
      const Handle never = createEvent(true, false);
      runOn(c, [&] {
        const long before = voluntarySwitchesOfThisThread();
        c.wait(never, kWaitMs);
        switches[i] = voluntarySwitchesOfThisThread() - before;
      });
    });
  }
  for (auto& runner : runners) runner.join();
  for (std::size_t i = 0; i < std::size(kCases); ++i) EXPECT_LE(switches[i], kMostSwitches) << kCases[i].name;
}

}  // namespace
