/*
 * Checks startThread's handles and exit codes, the report and failed exit code for a body that
 * throws, and how endThread's stop request cuts sleepMs and waits short, or is reported when a
 * body ignores it.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"

using namespace tavix::platform;

TEST(Thread, HandleIsSignalledWithTheExitCodeWhenTheBodyReturns) {
  std::uint32_t id = 0;
  // The optional pointer receives the thread id. The handle becomes signalled when the body
  // returns, and threadExitCode reads the body's return value.
  Handle t = startThread("quick", [] { return 31u; }, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(waitOne(t, 5000), 0);
  std::uint32_t code = 0;
  EXPECT_TRUE(threadExitCode(t, &code));
  EXPECT_EQ(code, 31u);
}

// A body that lets an exception out ends its own thread as failed, told by name and reason; the
// process and its other threads go on.
TEST(Thread, AnExceptionABodyLetsOutEndsThatThreadAsFailedAndIsReported) {
  struct Case {
    const char* name;
    std::function<std::uint32_t()> body;
    const char* report;
  };
  // A std::exception adds its what() after a colon; a thrown int gives the report without a
  // reason.
  const Case cases[] = {
      {"thrower", []() -> std::uint32_t { throw std::runtime_error("filesystem error: no folder"); },
       "thread thrower ended by an exception: filesystem error: no folder"},
      {"odd", []() -> std::uint32_t { throw 7; }, "thread odd ended by an exception"},
  };
  std::mutex lock;
  std::vector<std::string> reports;
  // The sink is called from the failing threads, so it takes a lock. It is reset before the check
  // so that later tests do not write into this vector.
  setDiagnosticSink([&](const std::string& text) {
    std::lock_guard guard(lock);
    reports.push_back(text);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Handle t = startThread(c.name, c.body);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(waitOne(t, 30000), 0);
    std::uint32_t code = 0;
    EXPECT_TRUE(threadExitCode(t, &code));
    EXPECT_EQ(code, kThreadFailedExitCode);
  }
  setDiagnosticSink(nullptr);
  EXPECT_EQ(reports, (std::vector<std::string>{cases[0].report, cases[1].report}));
}

TEST(Thread, StopRequestCutsSleepsAndWaitsShort) {
  std::atomic<bool> sleepCut{false};
  std::atomic<int> waitResult{0};
  Handle never = createEvent(true, false);
  Handle t = startThread("sleeper", [&] {
    // sleepMs returns false when the stop cuts it; the infinite wait then returns kWaitStopped,
    // and endThread nulls t.
    sleepCut = !sleepMs(60000);
    waitResult = waitOne(never, kInfinite);
    return 0u;
  });
  const auto start = steadyMs();
  endThread(t, 5000);
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(sleepCut);
  EXPECT_EQ(waitResult.load(), kWaitStopped);
  EXPECT_LT(steadyMs() - start, 5000u);
}

TEST(Thread, SlowStopIsReportedAndWaitedFor) {
  std::vector<std::string> reports;
  setDiagnosticSink([&](const std::string& text) { reports.push_back(text); });
  Handle release = createEvent(true, false);
  Handle t = startThread("stubborn", [release] {
    // Ignores the stop request on purpose until released.
    while (!stopRequested()) sleepMs(1);
    Handle wait = release;
    while (true) {
      // The body polls with std sleeps and zero time-out waits, which the stop does not cut, so
      // endThread's 10 ms run out and one report names the thread.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (tavix::platform::waitOne(wait, 0) == 0) break;
    }
    return 0u;
  });
  Handle releaser = startThread("releaser", [release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setEvent(release);
    return 0u;
  });
  endThread(t, 10);
  endThread(releaser, 5000);
  setDiagnosticSink(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("stubborn"), std::string::npos);
}

TEST(Thread, SleepOutsideAWorkerRunsToTheEnd) {
  setTimeScale(0.01);
  // Nothing stops the main test thread, so sleepMs returns true.
  EXPECT_TRUE(sleepMs(500));
  setTimeScale(1.0);
}
