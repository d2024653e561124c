#include "gui/windows_wait.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "gui/program_close.h"
#include "platform/clock.h"
#include "platform/thread.h"

using tavix::gui::CloseCut;

namespace {

// A wait the close should cut ends by itself only after this long; two of them in turn still
// end well before the test's time-out, so a cut that never comes fails by the test's own line.
constexpr std::uint32_t kUncutMs = TAVIX_TEST_TIMEOUT_MS / 4;
// Longer than the close's time for cancels, so a cut that comes by then is seen.
constexpr std::uint32_t kPastCancelsMs = 3 * tavix::gui::kCloseCancelsMs;

// What the worker saw: whether the close had asked it to stop when it looked, right after the close
// began, and whether its long wait then ended by a stop.
struct Seen {
  std::atomic<bool> waiting{false};
  std::mutex lock;
  std::condition_variable changed;
  bool closeBegun = false;
  bool looked = false;
  bool stoppedAtClose = false;
  std::atomic<bool> waitCut{false};
};

struct CloseCase {
  const char* name;
  CloseCut cut;
  // The close began before the wait started; else while it runs.
  bool closeBeforeWait;
  // Looked at only for a close while the wait runs.
  bool stoppedAtClose;
  bool waitCut;
};

class WindowsWait : public ::testing::TestWithParam<CloseCase> {
 protected:
  void TearDown() override { tavix::gui::EndProgramClose(); }
};

// An exchange is cut at once, a Cancel's request only when the close's time for cancels is up,
// local work never.
TEST_P(WindowsWait, TheCloseReachesTheWorkerAsItsCutSays) {
  const CloseCase& c = GetParam();
  tavix::platform::setTimeScale(1.0);
  if (c.closeBeforeWait) tavix::gui::BeginProgramClose();
  Seen seen;
  QTimer close;
  close.setInterval(5);
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (!seen.waiting) return;
    close.stop();
    tavix::gui::BeginProgramClose();
    std::unique_lock guard(seen.lock);
    seen.closeBegun = true;
    seen.changed.notify_all();
    // Held until the worker has looked, so no later turn of the GUI thread's loop (the end of the
    // time for cancels) comes before it.
    seen.changed.wait_for(guard, std::chrono::milliseconds(kUncutMs), [&] { return seen.looked; });
  });
  if (!c.closeBeforeWait) close.start();
  tavix::gui::RunWhileWindowsWait(
      "close cut",
      [&] {
        seen.waiting = true;
        if (!c.closeBeforeWait) {
          std::unique_lock guard(seen.lock);
          seen.changed.wait_for(guard, std::chrono::milliseconds(kUncutMs), [&] { return seen.closeBegun; });
          seen.stoppedAtClose = tavix::platform::stopRequested();
          seen.looked = true;
          seen.changed.notify_all();
        }
        seen.waitCut = !tavix::platform::sleepMs(c.cut == CloseCut::Never ? kPastCancelsMs : kUncutMs);
      },
      c.cut);
  if (!c.closeBeforeWait) {
    EXPECT_EQ(seen.stoppedAtClose, c.stoppedAtClose) << c.name;
  }
  EXPECT_EQ(seen.waitCut, c.waitCut) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, WindowsWait,
    ::testing::Values(CloseCase{"an exchange under way", CloseCut::Stop, false, true, true},
                      CloseCase{"an exchange started while closing", CloseCut::Stop, true, true, true},
                      CloseCase{"a Cancel's request under way", CloseCut::AfterCancels, false, false, true},
                      CloseCase{"a Cancel's request started while closing", CloseCut::AfterCancels, true, false, true},
                      CloseCase{"local work under way", CloseCut::Never, false, false, false},
                      CloseCase{"local work started while closing", CloseCut::Never, true, false, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Off the GUI thread there is no wait to keep painting: the work runs in place.
TEST(WindowsWaitOffTheGuiThread, RunsTheWorkInPlace) {
  std::atomic<bool> inPlace{false};
  auto worker = tavix::platform::startThread("caller", [&] {
    const auto caller = std::this_thread::get_id();
    tavix::gui::RunWhileWindowsWait(
        "in place", [&] { inPlace = std::this_thread::get_id() == caller; }, CloseCut::Stop);
    return 0u;
  });
  ASSERT_TRUE(worker);
  tavix::platform::endThread(worker, 20000);
  EXPECT_TRUE(inPlace);
}

// Work that lets an exception out ends its thread as failed: the wait ends with it, never hangs.
TEST(WindowsWaitOnFailedWork, EndsWhenTheWorkLetsAnExceptionOut) {
  bool cutByTheTest = false;
  QTimer cut;
  cut.setSingleShot(true);
  QObject::connect(&cut, &QTimer::timeout, [&] {
    cutByTheTest = true;
    // Every event loop of the thread ends, the wait's own too.
    QCoreApplication::exit(0);
  });
  cut.start(static_cast<int>(kUncutMs));
  tavix::gui::RunWhileWindowsWait(
      "thrower", [] { throw std::runtime_error("filesystem error: no such folder"); }, CloseCut::Never);
  EXPECT_FALSE(cutByTheTest) << "the wait outlived the work";
}

}  // namespace
