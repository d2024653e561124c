// The built program as a process of its own against the simulator, on a private X server the test
// starts: a SIGTERM while a window waits on a request the simulator holds ends the process with
// status 0 long before that request's time-out, nothing reaches the simulator after the signal, and
// no player link folder or lock file is left.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/devsim_fixture.h"

extern char** environ;

using tavix::testsupport::Devsim;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A close that waited for the held request would take its 15 s time-out; the close's own work
// (the threads' ends, the settings saved) fits well inside this, also under sanitizers.
constexpr int kExitBoundMs = 10000;
// Starting the X server, the program, its login and its set-up, under sanitizers on a busy machine.
constexpr int kStartBoundMs = 120000;
constexpr int kLookEveryMs = 100;
constexpr int kExitLookMs = 10;
// The SYSTEM CONFIG button's middle, from the main window's right edge and top, in each layout.
constexpr int kSystemConfigFromRight = 21;
constexpr int kSystemConfigY = 48;
// The login window takes web ports below 10000.
constexpr int kFirstPort = 2000;
constexpr int kPortSpan = 7000;
constexpr int kPortTries = 50;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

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

using Environment = std::map<std::string, std::string>;

// A child process found on the PATH, its standard output kept when asked; killed if it still runs
// when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& args, const Environment& env, bool keepOutput) {
    std::vector<std::string> pairs;
    for (const auto& [key, value] : env) pairs.push_back(key + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& pair : pairs) envp.push_back(const_cast<char*>(pair.c_str()));
    envp.push_back(nullptr);
    int out[2] = {-1, -1};
    if (keepOutput && ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (keepOutput) {
      ::close(out[1]);
      output_ = out[0];
    }
  }
  ~Child() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const { return started() && !status_; }
  void signal(int number) const { ::kill(pid_, number); }

  // The wait status once the child has ended within `boundMs`.
  std::optional<int> end(int boundMs) {
    LookUntil(
        [this] {
          int status = 0;
          if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        boundMs, kExitLookMs);
    return status_;
  }

  // What it wrote until `enough` holds for it, it closes its output, or `boundMs` passes.
  std::string read(int boundMs, bool (*enough)(const std::string&) = nullptr) {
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

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::optional<int> status_;
};

bool EndedWell(const std::optional<int>& status) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }

// Runs xdotool to its end; its standard output without the last line end, or nothing when it failed.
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

Environment InheritedEnvironment() {
  Environment env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string pair = *entry;
    const std::size_t eq = pair.find('=');
    if (eq != std::string::npos) env[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  return env;
}

// An X server of the test's own, on the first free display, without a TCP listener.
class PrivateXServer {
 public:
  PrivateXServer()
      : server_({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                InheritedEnvironment(), true) {
    if (!server_.started()) return;
    const std::string number =
        server_.read(kStartBoundMs, [](const std::string& text) { return text.find('\n') != std::string::npos; });
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~PrivateXServer() {
    if (!server_.running()) return;
    server_.signal(SIGTERM);
    server_.end(kExitBoundMs);
  }
  const std::string& display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

class ProgramSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool drive the program";
    std::string pattern = (fs::path(::testing::TempDir()) / "program-signal-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    programs_ = folder_ / "p";
    fs::create_directories(programs_);
    fs::create_directories(home());
    fs::create_directories(temporary());
    fs::create_directories(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
    // The program folder is the executable's own: a link of the built program, and its data beside it.
    const fs::path bin = TAVIX_BIN_DIR;
    std::error_code linked;
    fs::create_hard_link(bin / "tavix", programs_ / "tavix", linked);
    if (linked) fs::copy_file(bin / "tavix", programs_ / "tavix");
    for (const char* data : {"BMP", "CtrlFile.ini", "alarm.wav"})
      if (fs::exists(bin / data)) fs::create_symlink(bin / data, programs_ / data);
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  fs::path home() const { return folder_ / "home"; }
  fs::path temporary() const { return folder_ / "t"; }
  fs::path runtime() const { return folder_ / "run"; }

  // The simulator on a free port the login window takes.
  static std::unique_ptr<Devsim> StartDevsim(const std::vector<std::string>& args) {
    std::mt19937 pick(std::random_device{}());
    const int first = static_cast<int>(pick() % kPortSpan);
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
      std::vector<std::string> all = args;
      all.push_back("--listen");
      all.push_back("127.0.0.1:" + std::to_string(kFirstPort + (first + attempt * 131) % kPortSpan));
      auto devsim = std::make_unique<Devsim>(all);
      if (devsim->started()) return devsim;
    }
    return nullptr;
  }

  // The login window opens filled in with the simulator's address, port and user.
  void WriteSettings(const Devsim& devsim) const {
    std::ofstream out(programs_ / "Setting.ini");
    out << "[Lumora]\nServer Name=" << devsim.address() << "\nServerPort=" << devsim.port()
        << "\nUsername=" << Devsim::kUser << "\n";
  }

  Environment ProgramEnvironment(const std::string& display) const {
    Environment env = InheritedEnvironment();
    env["DISPLAY"] = display;
    env["QT_QPA_PLATFORM"] = "xcb";
    env["HOME"] = home().string();
    env["XDG_CONFIG_HOME"] = (home() / ".config").string();
    env["TMPDIR"] = temporary().string();
    env["XDG_RUNTIME_DIR"] = runtime().string();
    // Under LeakSanitizer: the session bus library that Qt's X11 platform loads keeps a buffer
    // to the end; the program's own allocations stay checked.
    const fs::path suppressions = folder_ / "leaks.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    std::string& leaks = env["LSAN_OPTIONS"];
    leaks += (leaks.empty() ? "" : ":") + std::string("suppressions=") + suppressions.string();
    return env;
  }

  // The first visible window whose title matches `title`.
  static std::optional<std::string> FindWindow(const std::string& title, const Environment& env) {
    std::optional<std::string> found;
    LookUntil([&] {
      found = Xdotool({"search", "--onlyvisible", "--name", title}, env);
      if (found && found->empty()) found.reset();
      return found.has_value();
    });
    if (found) *found = found->substr(0, found->find('\n'));
    return found;
  }

  // Anything the program leaves in the temporary folder or beside its files: a player link folder,
  // a lock file.
  std::vector<std::string> LeftBehind() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary())) left.push_back(entry.path().string());
    for (const auto& entry : fs::recursive_directory_iterator(folder_, fs::directory_options::skip_permission_denied)) {
      const std::string name = entry.path().filename().string();
      if (name.find("lock") != std::string::npos || name.rfind("tavix-player-", 0) == 0) left.push_back(name);
    }
    return left;
  }

  fs::path folder_;
  fs::path programs_;
};

// SYSTEM CONFIG's section fetch, held by the simulator when the signal comes.
TEST_F(ProgramSignal, EndsWithinItsBoundAtTheSectionFetch) {
  PrivateXServer x;
  ASSERT_FALSE(x.display().empty()) << "the X server did not start";
  auto devsim = StartDevsim({"--model", "K41R", "--firmware", "1020", "--stall-ms", "60000"});
  ASSERT_NE(devsim, nullptr) << "the simulator did not start";
  WriteSettings(*devsim);
  const Environment env = ProgramEnvironment(x.display());

  Child program({(programs_ / "tavix").string()}, env, false);
  ASSERT_TRUE(program.started());

  // The login window opens with the password to type; Enter logs in.
  const auto login = FindWindow("^Login$", env);
  ASSERT_TRUE(login) << "no login window";
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", *login}, env));
  ASSERT_TRUE(Xdotool({"type", "--delay", "20", std::string(Devsim::kPassword)}, env));
  ASSERT_TRUE(Xdotool({"key", "Return"}, env));
  const auto main = FindWindow("^Lumora : ", env);
  ASSERT_TRUE(main) << "no main window";

  devsim->setControl("/GetSysCfg.cgi=stall:1");
  const std::size_t fetchesBefore = devsim->requestsTo("/GetSysCfg.cgi").size();
  const auto fetchHeld = [&] { return devsim->requestsTo("/GetSysCfg.cgi").size() > fetchesBefore; };
  // A click during the window's set-up is not taken: the button is clicked until the fetch comes.
  const bool held = LookUntil([&] {
    if (fetchHeld()) return true;
    // The layout follows the stream's picture size, so the window's width is read each time.
    const auto geometry = Xdotool({"getwindowgeometry", "--shell", *main}, env);
    const std::size_t at = geometry ? geometry->find("WIDTH=") : std::string::npos;
    if (at == std::string::npos) return false;
    const int width = std::atoi(geometry->c_str() + at + 6);
    Xdotool({"mousemove", "--window", *main, std::to_string(width - kSystemConfigFromRight),
             std::to_string(kSystemConfigY), "click", "1"},
            env);
    return LookUntil(fetchHeld, 10 * kLookEveryMs);
  });
  ASSERT_TRUE(held) << "the section fetch did not come";

  const std::size_t requestsAtSignal = devsim->requests().size();
  const auto signalled = Clock::now();
  program.signal(SIGTERM);
  const std::optional<int> status = program.end(kExitBoundMs);
  ASSERT_TRUE(status) << "still running " << kExitBoundMs << " ms after the signal";
  RecordProperty("exit_ms_after_signal", static_cast<int>(MsSince(signalled)));
  EXPECT_TRUE(EndedWell(status)) << "wait status " << *status;
  const auto requests = devsim->requests();
  for (std::size_t i = requestsAtSignal; i < requests.size(); ++i)
    ADD_FAILURE() << "after the signal: " << requests[i].path;
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

}  // namespace
