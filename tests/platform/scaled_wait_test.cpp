#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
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
// Each of the five cases may use it twice (to park, then to end) well inside the test's time-out.
constexpr auto kCeiling = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 16);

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

// What the kernel says of one thread of this process.
struct ThreadLook {
  bool parked = false;  // asleep in a futex wait with a time-out, as a timed wait parks
  long switches = 0;    // voluntary switches so far: each time it blocked
};

ThreadLook look(pid_t thread) {
  const std::string folder = "/proc/self/task/" + std::to_string(thread);
  std::ifstream call(folder + "/syscall");
  long number = -1;
  unsigned long address = 0, operation = 0, value = 0, timeout = 0;
  call >> number >> std::hex >> address >> operation >> value >> timeout;
  const unsigned long command = operation & FUTEX_CMD_MASK;
  const bool timedFutexWait =
      call && number == SYS_futex && (command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET) && timeout != 0;
  // Asleep, not held at the call by a tracer: then the futex wait itself has begun.
  ThreadLook seen;
  std::ifstream status(folder + "/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name == "State:") {
      char state = 0;
      fields >> state;
      seen.parked = timedFutexWait && state == 'S';
    }
    if (name == "voluntary_ctxt_switches:") fields >> seen.switches;
  }
  return seen;
}

// One case's wait under way on a thread of the case's kind, long enough to outlast the test
// unless a change of scale shortens it.
class WaitUnderWay {
 public:
  explicit WaitUnderWay(const Case& c) {
    auto body = [state = state_, &c] {
      state->thread = ::gettid();
      c.wait(state->never, kNominalWaitMs);
      state->ended.set_value();
    };
    if (c.onWorkerThread) {
      worker_ = startThread(c.name, [body] {
        body();
        return 0u;
      });
    } else {
      plain_ = std::thread(body);
    }
  }
  // A wait that missed its end ends on its event or its stop request; a plain sleep, which only
  // its time ends, is left to end on its own, holding what it uses.
  ~WaitUnderWay() {
    setEvent(state_->never);
    if (worker_) endThread(worker_, kNominalWaitMs);
    if (plain_.joinable() && endsWithin(std::chrono::milliseconds::zero())) {
      plain_.join();
    } else if (plain_.joinable()) {
      plain_.detach();
    }
  }
  WaitUnderWay(const WaitUnderWay&) = delete;
  WaitUnderWay& operator=(const WaitUnderWay&) = delete;

  // The kernel says when a thread blocks only when asked, so this asks every millisecond. Once
  // parked, the wait has worked out its end: a change of scale reaches it only through its wake-up.
  std::optional<ThreadLook> parkedWithin(std::chrono::milliseconds ceiling) const {
    const auto end = std::chrono::steady_clock::now() + ceiling;
    while (std::chrono::steady_clock::now() < end) {
      if (const pid_t id = state_->thread.load(); id != 0) {
        if (const ThreadLook seen = look(id); seen.parked) return seen;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
  }
  ThreadLook lookNow() const { return look(state_->thread.load()); }
  bool endsWithin(std::chrono::milliseconds ceiling) const {
    return ended_.wait_for(ceiling) == std::future_status::ready;
  }

 private:
  // Shared with the thread: a wait that misses its end may outlive the case.
  struct State {
    Handle never = createEvent(true, false);
    std::promise<void> ended;
    std::atomic<pid_t> thread{0};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::future<void> ended_ = state_->ended.get_future();
  Handle worker_;
  std::thread plain_;
};

bool threadsAreVisible() { return std::filesystem::exists("/proc/thread-self/syscall"); }

class ScaledWait : public ::testing::Test {
 protected:
  void TearDown() override { setTimeScale(1.0); }
};

// The scale drops once the wait has parked, so only the wait's wake-up can shorten it.
TEST_F(ScaledWait, AWaitUnderWayEndsSoonAfterTheScaleDrops) {
  if (!threadsAreVisible()) GTEST_SKIP() << "this kernel does not say where a thread blocks";
  for (const auto& c : kCases) {
    setTimeScale(1.0);
    WaitUnderWay wait(c);
    EXPECT_TRUE(wait.parkedWithin(kCeiling)) << c.name << ": the wait did not park";
    setTimeScale(kCompressed);
    EXPECT_TRUE(wait.endsWithin(kCeiling))
        << c.name << ": still waiting " << kCeiling.count() << " ms after the scale dropped";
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

// A parked wait sleeps through: it does not wake to look at the clock before its end. Its
// thread's switches are counted from outside, while it is parked, so neither the locks it takes
// at its start and end nor a tracer's stops at its system calls count.
TEST_F(ScaledWait, AParkedWaitWakesOnlyAtItsEnd) {
  // Waking to look at the clock every few tens of milliseconds would make some twenty switches.
  constexpr auto kWatched = std::chrono::seconds(1);
  constexpr long kMostSwitches = 1;
  if (!threadsAreVisible()) GTEST_SKIP() << "this kernel does not say where a thread blocks";
  std::vector<std::unique_ptr<WaitUnderWay>> waits;
  std::vector<std::optional<ThreadLook>> parked;
  for (const auto& c : kCases) waits.push_back(std::make_unique<WaitUnderWay>(c));
  for (const auto& wait : waits) parked.push_back(wait->parkedWithin(kCeiling));
  std::this_thread::sleep_for(kWatched);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    if (!parked[i]) {
      ADD_FAILURE() << kCases[i].name << ": the wait did not park";
      continue;
    }
    EXPECT_LE(waits[i]->lookNow().switches - parked[i]->switches, kMostSwitches)
        << kCases[i].name << ": woke while parked";
  }
  // Ends the waits.
  setTimeScale(kCompressed);
  for (std::size_t i = 0; i < std::size(kCases); ++i) EXPECT_TRUE(waits[i]->endsWithin(kCeiling)) << kCases[i].name;
}

}  // namespace
