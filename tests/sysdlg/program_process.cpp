/*
 * Runs the built program, its device simulator, an Xvfb server and xdotool as child processes for
 * tests that drive the program as a user would. Child spawns a process with posix_spawnp, can keep
 * its stdout on a pipe, and reaps it with waitpid. PrivateXServer holds a display lock and hands
 * it to the Xvfb it starts. The ProgramProcess fixture makes a private program folder in SetUp.
 * StartToLogin then starts the simulator, writes the settings, starts a fresh X server and the
 * program, and types the password; LogIn and the click helpers follow. CheckEndAfter sends an end,
 * then times the exit while a watcher thread lists the windows, and compares the simulator's
 * requests after it.
 */
#include "sysdlg/program_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

// InheritedEnvironment walks this process's own environment through it.
extern char** environ;

namespace tavix::test::process {

namespace fs = std::filesystem;
using tavix::testsupport::Devsim;

namespace {

// The login window takes web ports below 10000.
constexpr int kProgramFirstPort = 2000;
// With the first port at 2000, the picked ports run from 2000 to 8999, all below the login
// window's 10000.
constexpr int kProgramPortSpan = 7000;
constexpr int kProgramPortTries = 50;
// The tests' X servers take displays from here on, far above a desktop's own.
constexpr int kFirstTestDisplay = 1000;
// A random first display runs from 1000 to 9999; with 20 tries the last one tried can reach 10018.
constexpr int kTestDisplaySpan = 9000;
constexpr int kDisplayTries = 20;
// An X server not ended by then is signalled again.
constexpr int kSignalAgainMs = 500;
// The login window's Upgrade button, in its fixed layout.
constexpr int kUpgradeButtonX = 247;
// Clicked by ClickUpgrade, inside the login window.
constexpr int kUpgradeButtonY = 67;
// The SYSTEM CONFIG button's middle, from the main window's right edge and top, in each layout.
constexpr int kSystemConfigFromRight = 21;
constexpr int kSystemConfigY = 48;

}  // namespace

// Whole milliseconds, truncated: 1.9 ms counts as 1.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The argv and envp arrays point into `args` and `pairs`, which must live until posix_spawnp
// returns. Each Environment entry becomes one "key=value" string, in the map's own order.
Child::Child(const std::vector<std::string>& args, const Environment& env, bool keepOutput) {
  std::vector<std::string> pairs;
  for (const auto& [key, value] : env) pairs.push_back(key + "=" + value);
  std::vector<char*> argv, envp;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (const std::string& pair : pairs) envp.push_back(const_cast<char*>(pair.c_str()));
  envp.push_back(nullptr);
  int out[2] = {-1, -1};
  // A pipe that cannot be made returns before any spawn, so no child runs.
  if (keepOutput && ::pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout goes to the pipe; stderr stays this process's own. dup2 clears close-on-exec on
  // the copy, so the child keeps fd 1 while both original pipe ends close at its exec.
  if (keepOutput) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // As a desktop launcher starts it: a closed pipe's signal at its default, whatever the runner ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // On failure pid_ is set to -1, which marks the child as never started.
  if (::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (keepOutput) {
    ::close(out[1]);
    output_ = out[0];
  }
}

// A child still running is killed and reaped, so no zombie is left behind.
Child::~Child() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) ::close(output_);
}

void Child::signal(int number) const { ::kill(pid_, number); }

// The first status reaped is kept in status_, and waitpid is not called again after it, since a
// pid can be waited for only once.
bool Child::ended() {
  int status = 0;
  if (started() && !status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return status_.has_value();
}

// Looks every kExitLookMs until the child ends or the bound passes; the result stays empty when
// the child is still running.
std::optional<int> Child::end(int boundMs) {
  LookUntil([this] { return ended(); }, boundMs, kExitLookMs);
  return status_;
}

// Each look drains, without blocking, whatever poll reports ready. A read of 0 or an error marks
// the pipe closed and ends the looks, as does `enough` accepting the text so far. With no pipe
// (output_ < 0) the result is empty at once. For example, Xvfb's "1042\n" stops the read at its
// newline.
std::string Child::read(int boundMs, bool (*enough)(const std::string&)) {
  std::string text;
  bool open = output_ >= 0;
  LookUntil(
      [&] {
        pollfd p{output_, POLLIN, 0};
        while (open && ::poll(&p, 1, 0) == 1) {
          char buffer[512];
          const ssize_t got = ::read(output_, buffer, sizeof buffer);
          if (got <= 0) open = false;
          if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
        }
        return !open || (enough && enough(text));
      },
      boundMs, kExitLookMs);
  return text;
}

// Closing the only reading end leaves the child writing into a pipe with no reader: its writes
// then fail, or raise SIGPIPE, which the constructor leaves at its default.
void Child::dropOutput() {
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

bool EndedWell(const std::optional<int>& status) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }

// The output is read to its end before waiting, so a tool filling the pipe cannot stall. A nonzero
// exit gives no result, and trailing newlines go: "12\n34\n" becomes "12\n34".
std::optional<std::string> Xdotool(const std::vector<std::string>& args, const Environment& env) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  Child tool(all, env, true);
  if (!tool.started()) return std::nullopt;
  std::string out = tool.read(kExitBoundMs);
  if (!EndedWell(tool.end(kExitBoundMs))) return std::nullopt;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Splits PATH at each colon and skips empty entries: "/usr/bin::/bin" looks in /usr/bin, then
// /bin. An unset PATH finds nothing.
bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    if (!folder.empty() && ::access((fs::path(folder) / name).c_str(), X_OK) == 0) return true;
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
  }
  return false;
}

// Entries without '=' are dropped, and a later duplicate key overwrites an earlier one.
Environment InheritedEnvironment() {
  Environment env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string pair = *entry;
    const std::size_t eq = pair.find('=');
    if (eq != std::string::npos) env[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  return env;
}

// Without key repeat: on a busy machine xdotool's key release can come late enough for the server
// to repeat the key. With -displayfd the server says its display once it takes connections; it then
// keeps no lock file of its own, so the lock taken here stands for it.
PrivateXServer::PrivateXServer(std::optional<int> firstDisplay) {
  std::mt19937 pick(std::random_device{}());
  // A caller may choose where to start looking, as the lock-file tests do.
  const int first = firstDisplay.value_or(kFirstTestDisplay + static_cast<int>(pick() % kTestDisplaySpan));
  for (int number = first; number < first + kDisplayTries; ++number) {
    // A display whose lock cannot be taken is skipped for the next one.
    lock_ = DisplayLock::Take(number);
    if (!lock_) continue;
    // -displayfd 1 makes Xvfb write its display number to the pipe. -noreset keeps the server from
    // resetting when its last client leaves, so a connection still being set up survives.
    // -nolisten tcp keeps the server off the network.
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", lock_->display(), "-displayfd", "1", "-nolisten",
                                                               "tcp", "-r", "-noreset", "-screen", "0", "1280x1024x24"},
                                      InheritedEnvironment(), true);
    // A server that cannot be spawned ends the search, with display_ left empty.
    if (!server_->started()) break;
    const std::string said =
        server_->read(kStartBoundMs, [](const std::string& text) { return text.find('\n') != std::string::npos; });
    // Only the exact line "<number>\n" counts. display_ is set only when the lock passes to the
    // server's pid; an empty display_ is how callers see a failed start.
    if (said == std::to_string(number) + "\n") {
      if (lock_->handTo(server_->pid())) display_ = lock_->display();
      return;
    }
    // A server that keeps no lock file listens there in this network namespace: the next display.
    // One that neither listens nor ends in its time is not tried again.
    if (!server_->ended()) return;
    // The ended server and its lock go before the next display is tried.
    server_.reset();
    lock_.reset();
  }
}

// Each pass signals SIGTERM, then waits up to 500 ms for the end. The passes go on back to back (a
// look interval of 0) until kExitBoundMs.
PrivateXServer::~PrivateXServer() {
  if (!server_ || !server_->running()) return;
  // A signal that comes between the server's last look for an end and its wait for clients is seen
  // only at its next wake-up, which an idle server may not have for minutes: it is sent again until
  // the server ends.
  LookUntil(
      [this] {
        server_->signal(SIGTERM);
        return server_->end(kSignalAgainMs).has_value();
      },
      kExitBoundMs, 0);
}

// Each test gets its own temporary tree: the program folder "p", a home, a TMPDIR and a runtime
// folder. All of it is removed in TearDown.
void ProgramProcess::SetUp() {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool drive the program";
  std::string pattern = (fs::path(::testing::TempDir()) / "program-signal-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  folder_ = pattern;
  programs_ = folder_ / "p";
  fs::create_directories(programs_);
  fs::create_directories(home());
  temporary_ = std::make_unique<tavix::test::PlayerLinkTemporaryFolder>();
  ASSERT_FALSE(temporary().empty()) << "no folder for the program's TMPDIR";
  fs::create_directories(runtime());
  // Qt expects XDG_RUNTIME_DIR to be owned by the user and closed to everyone else (0700).
  fs::permissions(runtime(), fs::perms::owner_all);
  // The program folder is the executable's own: a link of the built program, and its data beside it.
  const fs::path bin = TAVIX_BIN_DIR;
  std::error_code linked;
  // A hard link fails across file systems; a copy is made then, so the program still runs from its
  // own folder.
  fs::create_hard_link(bin / "tavix", programs_ / "tavix", linked);
  if (linked) fs::copy_file(bin / "tavix", programs_ / "tavix");
  // Data absent from the build folder is left out rather than linked dangling.
  for (const char* data : {"BMP", "CtrlFile.ini", "alarm.wav"})
    if (fs::exists(bin / data)) fs::create_symlink(bin / data, programs_ / data);
}

// The program is ended while the simulator and X server it talks to still exist, so its end is not
// a reaction to their loss.
void ProgramProcess::TearDown() {
  // The program goes before the simulator and the X server it uses.
  program_.reset();
  devsim_.reset();
  x_.reset();
  temporary_.reset();
  if (!folder_.empty()) fs::remove_all(folder_);
}

::testing::AssertionResult ProgramProcess::SignInToMainWindow(const std::vector<std::string>& devsimArgs) {
  // Fails with StartToLogin's own message when the start fails.
  if (auto started = StartToLogin(devsimArgs); !started) return started;
  return LogIn();
}

::testing::AssertionResult ProgramProcess::StartToLogin(const std::vector<std::string>& devsimArgs,
                                                        const std::string& moreSettings) {
  // WriteSettings truncates Setting.ini, so `moreSettings` is appended after it. Its keys land
  // under the one section written, e.g. "Record Path=...".
  devsim_ = StartDevsim(devsimArgs);
  if (!devsim_) return ::testing::AssertionFailure() << "the simulator did not start";
  WriteSettings(*devsim_);
  std::ofstream(programs_ / "Setting.ini", std::ios::app) << moreSettings;
  const ::testing::AssertionResult shown = StartOnXServer([this](Environment& env) {
    const std::string tavix = (programs_ / "tavix").string();
    std::unique_ptr<Child> program;
    // `exec` keeps the shell's pid for the program, so signals and wait statuses are the program's
    // own.
    switch (output_) {
      case ProgramOutput::AsTheTests:
        program = std::make_unique<Child>(std::vector<std::string>{tavix}, env, false);
        break;
      case ProgramOutput::ToAFile:
        program = std::make_unique<Child>(
            std::vector<std::string>{"sh", "-c", "exec \"$0\" >\"$1\" 2>&1", tavix, outputFile().string()}, env,
            false);
        break;
      case ProgramOutput::ToAPipeWhoseReaderHasGone:
        program = std::make_unique<Child>(std::vector<std::string>{"sh", "-c", "exec \"$0\" 2>&1", tavix}, env, true);
        // The pipe's reader goes before the program writes anything, so its stdout and stderr,
        // joined by 2>&1, point at a pipe with no reader.
        program->dropOutput();
        break;
    }
    return program;
  });
  if (!shown) return shown;
  // The password goes into whichever login field takes focus first; LogIn's Return then submits
  // it.
  if (!Focus(login_) || !TypeText(std::string(Devsim::kPassword)))
    return ::testing::AssertionFailure() << "xdotool could not type the password";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramProcess::StartOnXServer(
    const std::function<std::unique_ptr<Child>(Environment&)>& start) {
  // A program of an earlier start goes before its X server, so it never closes as at the display's
  // end and saves its settings over those of this start.
  program_.reset();
  // The new server is made before the old one is freed, so it cannot take the old server's
  // display, whose lock is still held.
  x_ = std::make_unique<PrivateXServer>();
  if (x_->display().empty()) return ::testing::AssertionFailure() << "the X server did not start";
  env_ = ProgramEnvironment(x_->display());
  program_ = start(env_);
  if (!program_ || !program_->started()) return ::testing::AssertionFailure() << "the program did not start";
  // FindWindow stops early when the program ends; its cached status is then read with a zero
  // bound.
  const std::optional<std::string> login = FindWindow("^Login$", kStartBoundMs);
  if (!login) {
    const std::optional<int> status = program_->ended() ? program_->end(0) : std::nullopt;
    return ::testing::AssertionFailure() << "no login window"
                                         << (status ? ", the program ended with wait status " + std::to_string(*status)
                                                    : std::string());
  }
  login_ = *login;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramProcess::LogIn() {
  if (!PressKeys({"Return"})) return ::testing::AssertionFailure() << "xdotool could not log in";
  // The main window is recognised by its title's prefix.
  const auto main = FindWindow("^Lumora : ", kStartBoundMs);
  if (!main) return ::testing::AssertionFailure() << "no main window";
  main_ = *main;
  // The main window asks for its live stream as it comes. The stream's connection is never answered
  // as a request is, so the request is waited for here: a count of what was sent taken later holds it.
  if (!RequestCame("/Getvideo.cgi", 0)) return ::testing::AssertionFailure() << "the live stream was not asked for";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramProcess::ClickSystemConfig() const {
  // A click is repeated until the simulator counts one more section fetch than `before`. Each pass
  // first looks without waiting, so a click taken late is not followed by a second one.
  const std::size_t before = devsim_->requestsTo("/GetSysCfg.cgi").size();
  const bool came = LookUntil([&] {
    if (RequestCame("/GetSysCfg.cgi", before, 0)) return true;
    ClickMainFromRight(kSystemConfigFromRight, kSystemConfigY);
    return RequestCame("/GetSysCfg.cgi", before, kClickEveryMs);
  }, kStartBoundMs);
  if (!came) return ::testing::AssertionFailure() << "the section fetch did not come";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramProcess::ClickUpgrade() const {
  // Upgrade is seen by the login it sends, counted the same way as ClickSystemConfig counts its
  // fetch.
  const std::size_t before = devsim_->requestsTo("/Login.cgi").size();
  const bool came = LookUntil([&] {
    if (RequestCame("/Login.cgi", before, 0)) return true;
    ClickIn(login_, kUpgradeButtonX, kUpgradeButtonY);
    return RequestCame("/Login.cgi", before, kClickEveryMs);
  });
  if (!came) return ::testing::AssertionFailure() << "Upgrade did not log in";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramProcess::OpenSystemConfig() const {
  // Passes on ClickSystemConfig's own failure message.
  if (auto clicked = ClickSystemConfig(); !clicked) return clicked;
  const auto sheet = FindWindow("^System setting$", kStartBoundMs);
  if (!sheet) return ::testing::AssertionFailure() << "no System setting window";
  if (!Focus(*sheet)) return ::testing::AssertionFailure() << "the System setting window takes no focus";
  return ::testing::AssertionSuccess();
}

// `cancels` lists the request paths the device may still receive after the end, in order.
void ProgramProcess::SignalAndCheckEnd(const std::vector<std::string>& cancels, int number) {
  CheckEndAfter("signal", [&] {
    program_->signal(number);
    return true;
  }, cancels);
}

// close_request asks the window manager to close main_, as a title-bar close would.
void ProgramProcess::RequestCloseAndCheckEnd(const std::vector<std::string>& cancels) {
  const fs::path closer = fs::path(TAVIX_BIN_DIR) / "close_request";
  if (::access(closer.c_str(), X_OK) != 0) GTEST_SKIP() << "close_request was not built (no X client library)";
  CheckEndAfter("close", [&] {
    Child request({closer.string(), main_}, env_, false);
    return request.started() && EndedWell(request.end(kExitBoundMs));
  }, cancels);
}

void ProgramProcess::CheckEndAfter(const std::string& what, const std::function<bool()>& end,
                                   const std::vector<std::string>& cancels) {
  // Needs a started program and simulator, and main_ set to a visible window.
  ASSERT_TRUE(program_ && devsim_) << "signed in first";
  const std::set<std::string> before = VisibleWindows();
  // The main window shows in the list, so a window that appears later would show too.
  ASSERT_TRUE(before.count(main_)) << "the visible windows are not listed";
  // Requests up to here came before the end; the rest are compared with `cancels`.
  const std::size_t requestsAtEnd = devsim_->requests().size();
  const auto ended = Clock::now();
  ASSERT_TRUE(end()) << "the " << what << " could not be sent";
  // The windows are looked at on a thread of their own: each look is a run of xdotool, which a busy
  // machine slows, and the exit is timed apart from the looks.
  std::atomic<bool> exited{false};
  // Written only by the watcher thread, and read after join, which orders those writes before the
  // reads.
  std::set<std::string> appeared;
  // When the main window went, so the windows' close and the process's end show apart.
  long long mainGoneMs = -1;
  std::thread watcher([&] {
    while (!exited.load()) {
      const std::set<std::string> shown = VisibleWindows();
      for (const std::string& window : shown)
        if (!before.count(window)) appeared.insert(window);
      if (mainGoneMs < 0 && !shown.count(main_)) mainGoneMs = MsSince(ended);
      std::this_thread::sleep_for(std::chrono::milliseconds(kExitLookMs));
    }
  });
  // Waited on this thread while the watcher looks, so slow xdotool runs do not delay the exit
  // time.
  const std::optional<int> status = program_->end(kExitBoundMs);
  const long long tookMs = MsSince(ended);
  exited = true;
  watcher.join();
  ASSERT_TRUE(status) << "still running " << kExitBoundMs << " ms after the " << what;
  endedMs = tookMs;
  RecordProperty("exit_ms_after_" + what, static_cast<int>(tookMs));
  // When the main window was never seen gone, the exit time stands for it.
  RecordProperty("main_window_gone_ms_after_" + what, static_cast<int>(mainGoneMs < 0 ? tookMs : mainGoneMs));
  EXPECT_TRUE(EndedWell(status)) << "wait status " << *status;
  EXPECT_EQ(appeared, std::set<std::string>{}) << "windows shown after the " << what;
  const auto requests = devsim_->requests();
  std::vector<std::string> afterEnd;
  // std::min keeps the start inside a list that has fewer entries than before.
  for (std::size_t i = std::min(requestsAtEnd, requests.size()); i < requests.size(); ++i)
    afterEnd.push_back(requests[i].path);
  EXPECT_EQ(afterEnd, cancels) << "requests after the " << what;
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

// Parses xdotool's KEY=VALUE lines, e.g. "WIDTH=1024". Other keys are ignored, and a geometry
// missing any of X, Y, WIDTH or HEIGHT gives no result.
std::optional<WindowGeometry> ProgramProcess::Geometry(const std::string& window) const {
  const auto shell = Xdotool({"getwindowgeometry", "--shell", window}, env_);
  if (!shell) return std::nullopt;
  WindowGeometry geometry;
  int found = 0;
  std::istringstream lines(*shell);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    for (auto [name, field] : {std::pair{"X", &geometry.x}, std::pair{"Y", &geometry.y},
                               std::pair{"WIDTH", &geometry.width}, std::pair{"HEIGHT", &geometry.height}})
      if (key == name) {
        *field = value;
        ++found;
      }
  }
  if (found != 4) return std::nullopt;
  return geometry;
}

// x is counted back from the window's right edge: a width of 1024 and fromRight 21 give x = 1003.
bool ProgramProcess::ClickMainFromRight(int fromRight, int y) const {
  const auto geometry = Geometry(main_);
  return geometry && ClickIn(main_, geometry->width - fromRight, y);
}

bool ProgramProcess::ClickIn(const std::string& window, int x, int y) const {
  return Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"}, env_)
      .has_value();
}

// 20 ms between keys, one xdotool run for the whole list.
bool ProgramProcess::PressKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"key", "--delay", "20"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(args, env_).has_value();
}

bool ProgramProcess::TypeText(const std::string& text) const {
  return Xdotool({"type", "--delay", "20", text}, env_).has_value();
}

// `title` is a regular expression matched against window names. When several windows match, the
// first listed id is kept.
std::optional<std::string> ProgramProcess::FindWindow(const std::string& title, int boundMs) const {
  std::optional<std::string> found;
  LookUntil(
      [&] {
        found = Xdotool({"search", "--onlyvisible", "--name", title}, env_);
        if (found && found->empty()) found.reset();
        // An ended program shows nothing more.
        return found.has_value() || (program_ && program_->ended());
      },
      boundMs);
  if (found) *found = found->substr(0, found->find('\n'));
  return found;
}

// An empty pattern matches every visible named window. xdotool's failure on no match gives an
// empty set.
std::set<std::string> ProgramProcess::VisibleWindows() const {
  std::set<std::string> windows;
  // xdotool fails when nothing matches.
  const auto listed = Xdotool({"search", "--onlyvisible", "--name", ""}, env_);
  std::istringstream lines(listed.value_or(""));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) windows.insert(line);
  return windows;
}

// When several windows are new, the last one in the set's string order is kept.
std::optional<std::string> ProgramProcess::NewWindow(const std::set<std::string>& before, int boundMs) const {
  std::optional<std::string> found;
  LookUntil(
      [&] {
        for (const std::string& window : VisibleWindows())
          if (!before.count(window)) found = window;
        return found.has_value();
      },
      boundMs);
  return found;
}

bool ProgramProcess::Focus(const std::string& window) const {
  return Xdotool({"windowfocus", "--sync", window}, env_).has_value();
}

// /proc lists the caught signals as a hex mask in which signal n is bit n-1; SIGTERM (15) is bit
// 14. substr(7) skips "SigCgt:", and stoull skips the whitespace after it.
bool ProgramProcess::Catches(int number) const {
  std::ifstream status("/proc/" + std::to_string(program_->pid()) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return ((mask >> (number - 1)) & 1) != 0;
  }
  return false;
}

// A missing simulator counts as no request.
bool ProgramProcess::RequestCame(const std::string& path, std::size_t before, int boundMs) const {
  return devsim_ && LookUntil([&] { return devsim_->requestsTo(path).size() > before; }, boundMs);
}

std::unique_ptr<Devsim> ProgramProcess::StartDevsim(const std::vector<std::string>& args) {
  std::mt19937 pick(std::random_device{}());
  // The tries step 131 ports at a time, modulo 7000, from a random start: a start of 6900 tries
  // 8900, then 2031, and so on.
  const int first = static_cast<int>(pick() % kProgramPortSpan);
  for (int attempt = 0; attempt < kProgramPortTries; ++attempt) {
    std::vector<std::string> all = args;
    all.push_back("--listen");
    all.push_back("127.0.0.1:" + std::to_string(kProgramFirstPort + (first + attempt * 131) % kProgramPortSpan));
    auto devsim = std::make_unique<Devsim>(all);
    if (devsim->started()) return devsim;
  }
  return nullptr;
}

// Truncates Setting.ini and writes only the section and keys that point the login at this
// simulator.
void ProgramProcess::WriteSettings(const Devsim& devsim) const {
  std::ofstream out(programs_ / "Setting.ini");
  out << "[Lumora]\nServer Name=" << devsim.address() << "\nServerPort=" << devsim.port()
      << "\nUsername=" << Devsim::kUser << "\n";
}

Environment ProgramProcess::ProgramEnvironment(const std::string& display) const {
  Environment env = InheritedEnvironment();
  env["DISPLAY"] = display;
  env["QT_QPA_PLATFORM"] = "xcb";
  env["HOME"] = home().string();
  env["XDG_CONFIG_HOME"] = (home() / ".config").string();
  env["TMPDIR"] = temporary().string();
  env["XDG_RUNTIME_DIR"] = runtime().string();
  if (loggingRules_.environment) env["QT_LOGGING_RULES"] = loggingRules_.environment;
  // Rules from the environment would override the user's file, so they are removed when a file is
  // written.
  if (loggingRules_.userFile) {
    // The user's file decides: rules from the environment would come after it.
    env.erase("QT_LOGGING_RULES");
    const fs::path qtFolder = home() / ".config" / "QtProject";
    fs::create_directories(qtFolder);
    std::ofstream(qtFolder / "qtlogging.ini") << "[Rules]\n" << loggingRules_.userFile << "\n";
  }
  return env;
}

// The program must exit with status 1, not from a signal. When its output goes to a file, Qt's
// warning about the display's end must show unless the logging rules silence it.
void ProgramProcess::EndTheXServerAndCheckExit() {
  x_.reset();
  const std::optional<int> status = program_->end(kExitBoundMs);
  ASSERT_TRUE(status) << "still running " << kExitBoundMs << " ms after its X server ended";
  EXPECT_FALSE(WIFSIGNALED(*status)) << "wait status " << *status;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  if (output_ != ProgramOutput::ToAFile) return;
  const std::string printed = Printed();
  EXPECT_EQ(printed.find(kXServersEndWarning) != std::string::npos, !loggingRules_.silenceQtsWarnings()) << printed;
}

std::string ProgramProcess::Printed() const {
  std::ifstream file(outputFile(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Lists every entry left in the program's TMPDIR, plus any file under the test folder whose name
// holds "lock" or starts with "tavix-player-".
std::vector<std::string> ProgramProcess::LeftBehind() const {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temporary())) left.push_back(entry.path().string());
  for (const auto& entry : fs::recursive_directory_iterator(folder_, fs::directory_options::skip_permission_denied)) {
    const std::string name = entry.path().filename().string();
    if (name.find("lock") != std::string::npos || name.rfind("tavix-player-", 0) == 0) left.push_back(name);
  }
  return left;
}

}  // namespace tavix::test::process
