// The built program as a process of its own, signalled in its first moments: while it still waits
// for its display to answer, before it has any window, a SIGTERM is kept and ends the program in
// order (status 0) once it can close, with no window shown and nothing sent to a device.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "sysdlg/program_process.h"

namespace {

using tavix::test::process::Child;
using tavix::test::process::Clock;
using tavix::test::process::EndedWell;
using tavix::test::process::kExitLookMs;
using tavix::test::process::LookUntil;
using tavix::test::process::MsSince;
using tavix::test::process::PrivateXServer;
using tavix::test::process::ProgramProcess;

// Each step's ceiling: a quarter of the test's time-out, so a step that never ends fails by name.
constexpr int kStepBoundMs = TAVIX_TEST_TIMEOUT_MS / 4;

class ProgramSignalAtStart : public ProgramProcess {};

// The X server is held, so the program's connection to it waits for its answer: the signal surely
// comes before the program has a window, whatever the machine's speed.
TEST_F(ProgramSignalAtStart, ASignalBeforeTheDisplayAnswersEndsTheProgramInOrder) {
  x_ = std::make_unique<PrivateXServer>();
  ASSERT_FALSE(x_->display().empty()) << "the X server did not start";
  env_ = ProgramEnvironment(x_->display());
  // The server's own (its root window): a window of the program's would come beside it.
  const std::set<std::string> before = VisibleWindows();
  x_->hold(true);
  program_ = std::make_unique<Child>(std::vector<std::string>{(programs() / "tavix").string()}, env_, false);
  ASSERT_TRUE(program_->started());
  const bool caught = LookUntil([&] { return Catches(SIGTERM) || program_->ended(); }, kStepBoundMs) && Catches(SIGTERM);
  if (!caught) x_->hold(false);
  ASSERT_TRUE(caught) << "the program took no signal while its display had not answered";
  program_->signal(SIGTERM);
  const auto signalled = Clock::now();
  x_->hold(false);

  std::atomic<bool> exited{false};
  std::set<std::string> shown;
  std::thread watcher([&] {
    while (!exited.load()) {
      for (const std::string& window : VisibleWindows())
        if (!before.count(window)) shown.insert(window);
      std::this_thread::sleep_for(std::chrono::milliseconds(kExitLookMs));
    }
  });
  // The rest of the program's start-up comes before its close.
  const std::optional<int> status = program_->end(kStepBoundMs);
  exited = true;
  watcher.join();
  ASSERT_TRUE(status) << "still running " << kStepBoundMs << " ms after the signal";
  RecordProperty("exit_ms_after_signal", static_cast<int>(MsSince(signalled)));
  EXPECT_TRUE(EndedWell(status)) << "wait status " << *status;
  EXPECT_EQ(shown, std::set<std::string>{}) << "windows shown after the signal";
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

}  // namespace
