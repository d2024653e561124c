// The built program as a process of its own, signalled in its first moments: while it still waits
// for its display to answer, before it has any window, a SIGTERM is kept and ends the program in
// order (status 0) once it can close, with no window shown and nothing sent to a device; and soon
// after it took the signals, as it builds its first window, the signal maps no window after it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/proc_file.h"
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

// Whether the process is stopped (by SIGSTOP; a traced one, under strace, shows a tracing stop).
// One that has ended is not.
bool Stopped(pid_t pid) {
  const auto stat = tavix::platform::ReadProcStat("/proc/" + std::to_string(pid) + "/stat");
  return stat && (stat->state == 'T' || stat->state == 't');
}

// The windows that `lines` of window_maps say were mapped.
std::vector<std::string> Mapped(const std::string& lines) {
  std::vector<std::string> mapped;
  std::istringstream in(lines);
  for (std::string kind, window, ms; in >> kind >> window >> ms;)
    if (kind == "map") mapped.push_back(window);
  return mapped;
}

// The maps the watcher has printed once the X server has carried out every request it holds: what a
// frozen program sent before it froze, or an ended one before it ended.
std::string MapsSoFar(Child& maps) {
  maps.signal(SIGUSR1);
  return maps.read(kStepBoundMs, [](const std::string& text) { return text.ends_with("synced\n"); });
}

// The top-level windows whose show the program's output says began ("tavix.windows.shows: WINDOW").
std::set<std::string> ShowsBegun(const std::string& output) {
  constexpr std::string_view kShow = "tavix.windows.shows: ";
  std::set<std::string> windows;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(kShow)) windows.insert(line.substr(kShow.size()));
  return windows;
}

class ProgramSignalSoonAfterItCatches : public ProgramProcess, public ::testing::WithParamInterface<int> {};

// A SIGTERM this many ms after the program took the signals, as it builds its first window: every
// map of a window is watched as the X server makes it, so a window up for a few ms shows too. The
// program is frozen for the signal. A show it had begun by then still maps (the toolkit maps the
// window in the same call, after the program's last look at the signal), so "before" is what the
// program tells of the shows it began, not the moment it froze; any other window mapped after the
// signal is a fault.
TEST_P(ProgramSignalSoonAfterItCatches, EndsInOrderAndMapsNoWindowAfterTheSignal) {
  const std::filesystem::path watch = std::filesystem::path(TAVIX_BIN_DIR) / "window_maps";
  if (::access(watch.c_str(), X_OK) != 0) GTEST_SKIP() << "window_maps was not built (no X client library)";
  x_ = std::make_unique<PrivateXServer>();
  ASSERT_FALSE(x_->display().empty()) << "the X server did not start";
  env_ = ProgramEnvironment(x_->display());
  env_["QT_LOGGING_RULES"] = "tavix.windows.shows.debug=true";
  env_["QT_FORCE_STDERR_LOGGING"] = "1";
  Child maps({watch.string()}, env_, true);
  ASSERT_EQ(maps.read(kStepBoundMs, [](const std::string& text) { return text == "ready\n"; }), "ready\n");
  program_ = std::make_unique<Child>(
      std::vector<std::string>{"sh", "-c", "exec \"$0\" 2>&1", (programs() / "tavix").string()}, env_, true);
  ASSERT_TRUE(program_->started());
  ASSERT_TRUE(LookUntil([&] { return Catches(SIGTERM) || program_->ended(); }, kStepBoundMs, 1) && Catches(SIGTERM))
      << "the program took no signal";
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  program_->signal(SIGSTOP);
  ASSERT_TRUE(LookUntil([&] { return Stopped(program_->pid()); }, kStepBoundMs, 1));
  const std::string before = MapsSoFar(maps);
  ASSERT_TRUE(before.ends_with("synced\n")) << "the watcher did not sync: " << before;
  // Frozen, the program has written every line it will have written before the signal.
  const std::set<std::string> begun = ShowsBegun(program_->read(0));
  // To the GUI thread itself: it takes the signal before it runs on, so a show it had not begun
  // looks at a signal already taken.
  ASSERT_EQ(::tgkill(program_->pid(), program_->pid(), SIGTERM), 0);
  const auto signalled = Clock::now();
  program_->signal(SIGCONT);
  const std::optional<int> status = program_->end(kStepBoundMs);
  ASSERT_TRUE(status) << "still running " << kStepBoundMs << " ms after the signal";
  RecordProperty("exit_ms_after_signal", static_cast<int>(MsSince(signalled)));
  const std::string after = MapsSoFar(maps);
  ASSERT_TRUE(after.ends_with("synced\n")) << "the watcher did not sync: " << after;
  EXPECT_TRUE(EndedWell(status)) << "wait status " << *status;
  std::vector<std::string> shownAfter;
  for (const std::string& window : Mapped(after))
    if (!begun.count(window)) shownAfter.push_back(window);
  EXPECT_EQ(shownAfter, std::vector<std::string>{})
      << "mapped before the signal: " << before << "shows begun before it: " << ::testing::PrintToString(begun);
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ms, ProgramSignalSoonAfterItCatches, ::testing::Values(0, 20, 50, 100));

}  // namespace
