// The built program as a process of its own, on a private X server the test starts, against the
// simulator: its program folder, settings and environment, a login driven with xdotool, and the
// checks of an end by signal (exit status, windows shown after the signal, requests the simulator
// saw after it, files left behind).
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/devsim_fixture.h"
#include "support/short_temporary_folder.h"
#include "sysdlg/x_display_lock.h"

namespace tavix::test::process {

using Clock = std::chrono::steady_clock;
using Environment = std::map<std::string, std::string>;

// A close that waited for a held request would take that request's time-out; the close's own work
// (the threads' ends, the settings saved) fits well inside this, also under sanitizers.
inline constexpr int kExitBoundMs = 10000;
// Each step of starting the X server, the program, its login and its set-up, under sanitizers on a
// busy machine: a quarter of the test's CTest time-out, so a step that never ends fails by its own
// line, with room for the steps before it.
inline constexpr int kStartBoundMs = TAVIX_TEST_TIMEOUT_MS / 4;
inline constexpr int kLookEveryMs = 100;
inline constexpr int kExitLookMs = 10;
// A click that is not taken (the window still setting up) is repeated after this.
inline constexpr int kClickEveryMs = 1000;

long long MsSince(Clock::time_point start);

// Looks every `everyMs` until `done` holds, under `boundMs`.
template <typename Done>
bool LookUntil(Done done, int boundMs = kStartBoundMs, int everyMs = kLookEveryMs) {
  const auto start = Clock::now();
  while (!done()) {
    if (MsSince(start) > boundMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
  }
  return true;
}

// A child process found on the PATH, its standard output kept when asked; killed if it still runs
// when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& args, const Environment& env, bool keepOutput);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const { return started() && !status_; }
  pid_t pid() const { return pid_; }
  void signal(int number) const;

  // Whether it has ended, without waiting.
  bool ended();
  // The wait status once the child has ended within `boundMs`.
  std::optional<int> end(int boundMs);
  // What it wrote until `enough` holds for it, it closes its output, or `boundMs` passes.
  std::string read(int boundMs, bool (*enough)(const std::string&) = nullptr);
  // Closes the reading end of the output it keeps: its next write there fails.
  void dropOutput();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::optional<int> status_;
};

bool EndedWell(const std::optional<int>& status);

// Runs xdotool to its end; its standard output without the last line end, or nothing when it failed.
std::optional<std::string> Xdotool(const std::vector<std::string>& args, const Environment& env);

bool OnPath(const std::string& name);
Environment InheritedEnvironment();

// An X server of the test's own, without a TCP listener or key repeat, on a display that no other X
// server holds: taken under the X lock-file rule from `firstDisplay` on, or from a number picked at
// random among many, so that servers starting at once seldom try the same one. It never resets: a
// server that resets when its last client leaves drops a client whose connection is still being set
// up, so the program starting as xdotool ends a look for its window would find no display.
class PrivateXServer {
 public:
  explicit PrivateXServer(std::optional<int> firstDisplay = std::nullopt);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  // Empty when no server started.
  const std::string& display() const { return display_; }
  pid_t pid() const { return server_ ? server_->pid() : -1; }
  // Stops the server, so a client's connection waits for its answer, or lets it go on.
  void hold(bool held) const { server_->signal(held ? SIGSTOP : SIGCONT); }

 private:
  // Declared first, so it goes after the server.
  std::unique_ptr<DisplayLock> lock_;
  std::unique_ptr<Child> server_;
  std::string display_;
};

// Where the program's stdout and stderr go.
enum class ProgramOutput {
  AsTheTests,
  // Read back by Printed().
  ToAFile,
  // One pipe whose reader has gone.
  ToAPipeWhoseReaderHasGone,
};

// The logging rules a user gives Qt: in QT_LOGGING_RULES, in the rules of their own qtlogging.ini, or
// neither (nullptr); `name` names a test's case.
struct QtLoggingRules {
  const char* name;
  const char* environment;
  const char* userFile;
  bool silenceQtsWarnings() const { return environment || userFile; }
};
inline void PrintTo(const QtLoggingRules& rules, std::ostream* out) { *out << rules.name; }
// None, then Qt's warnings turned off: by the user's environment for every category, and by their
// file for the default one, to which Qt's warning of the X server's end belongs.
inline constexpr QtLoggingRules kUsersLoggingRules[] = {
    {"WithoutLoggingRules", nullptr, nullptr},
    {"UnderRulesSilencingEverything", "*=false", nullptr},
    {"UnderAUsersFileSilencingDefaultWarnings", nullptr, "default.warning=false"},
};
// How both of Qt's warnings of the X server's end begin.
inline constexpr char kXServersEndWarning[] = "The X11 connection broke";

// A window's place and size on the screen.
struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The built program in a private program folder of its own (a link of the executable with its data
// beside it), its home, temporary and runtime folders inside the test's folder. The test's Xvfb and
// xdotool must be on the PATH, else the test is skipped.
class ProgramProcess : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Public, so that the rows of a table of cases can drive the program.

  // One call from nothing to the main window: StartToLogin, then LogIn.
  ::testing::AssertionResult SignInToMainWindow(const std::vector<std::string>& devsimArgs);
  // From nothing to the login window with the password typed: the X server, the simulator with
  // `devsimArgs`, the settings pointing at it with `moreSettings` (lines of Setting.ini) after them,
  // the program.
  ::testing::AssertionResult StartToLogin(const std::vector<std::string>& devsimArgs,
                                          const std::string& moreSettings = "");
  // An X server of the test's own, and on it the program that `start` starts with its environment
  // (env_, which `start` may add to), until its login window shows (login_).
  ::testing::AssertionResult StartOnXServer(
      const std::function<std::unique_ptr<Child>(Environment&)>& start);
  // Enter in the login window logs in; the main window shows, and its live stream's request has come.
  ::testing::AssertionResult LogIn();

  // Clicks SYSTEM CONFIG until its section fetch comes: a click during the main window's set-up is
  // not taken.
  ::testing::AssertionResult ClickSystemConfig() const;
  // SYSTEM CONFIG open on its Network page, the keyboard focus in its page tree.
  ::testing::AssertionResult OpenSystemConfig() const;
  // Clicks the login window's Upgrade until its login comes: a click during the window's set-up is
  // not taken.
  ::testing::AssertionResult ClickUpgrade() const;

  // Sends `number` now and checks the end: the process exits with status 0 within kExitBoundMs
  // (the measured ms recorded as "exit_ms_after_signal", and when the main window went as
  // "main_window_gone_ms_after_signal"), no window of its own appears after the
  // signal, the simulator sees nothing after it but `cancels` (each once, in that order), and
  // nothing is left in the temporary folder or beside the program's files.
  void SignalAndCheckEnd(const std::vector<std::string>& cancels = {}, int number = SIGTERM);
  // The same checks after the window system asks the main window to close (WM_DELETE_WINDOW, as a
  // window manager's close button sends it); the ms are recorded as "exit_ms_after_close".
  void RequestCloseAndCheckEnd(const std::vector<std::string>& cancels = {});
  // Ends the X server and checks the program's end: status 1 within kExitBoundMs, as Qt's X11
  // platform ends it, and Qt's warning of it in an output kept in a file only when the user's logging
  // rules allow it.
  void EndTheXServerAndCheckExit();
  // `end` ends the program; `what` names it in the failures and the recorded ms.
  void CheckEndAfter(const std::string& what, const std::function<bool()>& end, const std::vector<std::string>& cancels);

  // Clicks the main window at `fromRight` from its right edge, `y` from its top: the layout follows
  // the stream's picture size, so its width is read each time.
  bool ClickMainFromRight(int fromRight, int y) const;
  // Clicks `window` at (`x`, `y`) inside it.
  bool ClickIn(const std::string& window, int x, int y) const;
  // Presses `keys` (xdotool key names) in the window that has the focus.
  bool PressKeys(const std::vector<std::string>& keys) const;
  // Types `text` into the window that has the focus.
  bool TypeText(const std::string& text) const;
  std::optional<WindowGeometry> Geometry(const std::string& window) const;
  // The first visible window whose title matches `title`, within `boundMs` and while the program
  // runs.
  std::optional<std::string> FindWindow(const std::string& title, int boundMs = kStartBoundMs) const;
  // Every visible window on the test's X server (the program is its only client).
  std::set<std::string> VisibleWindows() const;
  // A visible window that is not in `before`, within `boundMs`.
  std::optional<std::string> NewWindow(const std::set<std::string>& before, int boundMs = kStartBoundMs) const;
  // Gives `window` the keyboard focus.
  bool Focus(const std::string& window) const;
  // Whether the program takes signal `number` (its handler is installed).
  bool Catches(int number) const;
  // Whether the simulator receives a request to `path` beyond the `before` it had, within `boundMs`.
  bool RequestCame(const std::string& path, std::size_t before, int boundMs = kStartBoundMs) const;

  // The simulator on a free port the login window takes.
  static std::unique_ptr<tavix::testsupport::Devsim> StartDevsim(const std::vector<std::string>& args);
  // The login window opens filled in with the simulator's address, port and user.
  void WriteSettings(const tavix::testsupport::Devsim& devsim) const;
  Environment ProgramEnvironment(const std::string& display) const;
  // Anything the program leaves in the temporary folder or beside its files: a player link folder,
  // a lock file.
  std::vector<std::string> LeftBehind() const;
  // What the program has written to its stdout and stderr kept in a file.
  std::string Printed() const;

  std::filesystem::path home() const { return folder_ / "home"; }
  // The program's TMPDIR, which holds the player link's socket.
  std::filesystem::path temporary() const { return temporary_->path(); }
  std::filesystem::path runtime() const { return folder_ / "run"; }
  std::filesystem::path programs() const { return programs_; }
  std::filesystem::path outputFile() const { return folder_ / "output"; }

  std::filesystem::path folder_;
  std::filesystem::path programs_;
  std::unique_ptr<tavix::test::PlayerLinkTemporaryFolder> temporary_;
  // Set by StartToLogin and LogIn.
  std::unique_ptr<PrivateXServer> x_;
  std::unique_ptr<tavix::testsupport::Devsim> devsim_;
  Environment env_;
  std::unique_ptr<Child> program_;
  // Set before StartToLogin.
  ProgramOutput output_ = ProgramOutput::AsTheTests;
  // Set before ProgramEnvironment, which writes the user's file.
  QtLoggingRules loggingRules_ = kUsersLoggingRules[0];
  // How long the last end CheckEndAfter saw took, in ms; -1 before.
  long long endedMs = -1;
  std::string login_;
  std::string main_;
};

}  // namespace tavix::test::process
