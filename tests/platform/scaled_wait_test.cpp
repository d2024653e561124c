#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

using namespace tavix::platform;

namespace {

// Long enough that a wait keeping its first pace would outlast the ceiling many times over.
constexpr std::uint32_t kNominalWaitMs = 120'000;
constexpr double kCompressed = 0.0005;  // what is left of the wait becomes about 60 ms
constexpr auto kCeiling = std::chrono::seconds(30);

struct Case {
  const char* name;
  bool onWorkerThread;  // a worker's waits also watch its stop request
  std::function<void(const Handle& never)> wait;
};

const Case kCases[] = {
    {"waitOne", false, [](const Handle& never) { waitOne(never, kNominalWaitMs); }},
    {"waitAny", false,
     [](const Handle& never) {
       const Handle objects[] = {never, createEvent(false, false)};
       waitAny(objects, kNominalWaitMs);
     }},
    {"sleepMs", false, [](const Handle&) { sleepMs(kNominalWaitMs); }},
    {"sleepMs on a worker", true, [](const Handle&) { sleepMs(kNominalWaitMs); }},
    {"waitOne on a worker", true, [](const Handle& never) { waitOne(never, kNominalWaitMs); }},
};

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
      c.wait(never);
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

}  // namespace
