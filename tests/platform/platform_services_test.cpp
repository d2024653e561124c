#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/process.h"
#include "platform/window_messages.h"
#include "settings/temp_folder.h"
#include "support/home_for_test.h"

using namespace tavix::platform;

namespace {

struct RecordingSink : MessageSink {
  std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> messages;
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    messages.emplace_back(msg, wParam, lParam);
  }
};

}  // namespace

TEST(WindowMessages, ReachTheRegisteredWindowAndNothingOnceItIsGone) {
  auto sink = std::make_shared<RecordingSink>();
  const WindowHandle h = registerWindow(sink);
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(postMessage(h, kWmUser + 27, 3, -1));
  unregisterWindow(h);
  EXPECT_FALSE(postMessage(h, kWmUser + 2, 0, 2));
  EXPECT_FALSE(postMessage(0, kWmUser + 2, 0, 2));
  ASSERT_EQ(sink->messages.size(), 1u);
  EXPECT_EQ(sink->messages[0], std::make_tuple(kWmUser + 27, std::uintptr_t{3}, std::intptr_t{-1}));
}

TEST(Folders, ProgramFolderIsTheExecutablesUnlessSet) {
  EXPECT_TRUE(std::filesystem::exists(programFolder() / "platform_tests"));
  const auto saved = programFolder();
  setProgramFolder("/tmp/elsewhere");
  EXPECT_EQ(programFolder(), "/tmp/elsewhere");
  setProgramFolder(saved);
}

TEST(Folders, DesktopFallsBackToHome) {
  const auto home = std::filesystem::temp_directory_path() / "tavix-home-test";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
  EXPECT_EQ(desktopFolder(), home);
  std::filesystem::create_directories(home / "cfg");
  std::filesystem::create_directories(home / "Schreibtisch");
  std::ofstream(home / "cfg" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  EXPECT_EQ(desktopFolder(), home / "Schreibtisch");
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(home);
}

// Without HOME the home folder is the password database's, as the toolkits take it; "/" stands in
// only when neither names one, and is then no known home. Whatever its source, a home serves the run,
// but only one that is a folder (or a link to one) is a home to keep: a missing one (a service
// account's "/nonexistent") or a file of that name is not.
TEST(Folders, HomeComesFromThePasswordDatabaseWithoutHome) {
  using Path = std::optional<std::filesystem::path>;
  const tavix::test::TempFolder base;
  const std::filesystem::path set = base.path() / "set";
  const std::filesystem::path database = base.path() / "database";
  const std::filesystem::path missing = base.path() / "nonexistent";
  const std::filesystem::path file = base.path() / "file";
  const std::filesystem::path link = base.path() / "link";
  std::filesystem::create_directory(set);
  std::filesystem::create_directory(database);
  tavix::test::writeFile(file, "not a folder\n");
  std::filesystem::create_directory_symlink(set, link);
  struct Case {
    const char* name;
    std::optional<std::string> home;
    Path passwordHome;
    Path known;
    Path kept;
  };
  const Case kCases[] = {
      {"HOME set", set.string(), database, set, set},
      {"HOME empty", "", database, database, database},
      {"HOME unset", std::nullopt, database, database, database},
      {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"HOME empty, no entry", "", std::nullopt, std::nullopt, std::nullopt},
      {"HOME a link to a folder", link.string(), database, link, link},
      {"HOME unset, the database's home missing", std::nullopt, missing, missing, std::nullopt},
      {"HOME empty, the database's home missing", "", missing, missing, std::nullopt},
      {"HOME unset, the database's home a file", std::nullopt, file, file, std::nullopt},
      {"HOME missing", missing.string(), database, missing, std::nullopt},
      {"HOME a file", file.string(), database, file, std::nullopt},
  };
  for (const Case& c : kCases) {
    tavix::test::HomeForTest home(c.home ? c.home->c_str() : nullptr, c.passwordHome);
    EXPECT_EQ(knownHomeFolder(), c.known) << c.name;
    EXPECT_EQ(homeFolder(), c.known.value_or("/")) << c.name;
    EXPECT_EQ(homeFolderToKeep(), c.kept) << c.name;
  }
}

// The lookup the program uses reads the process's user's entry.
TEST(Folders, TheSystemsPasswordDatabaseGivesTheUsersHome) {
  const struct passwd* entry = ::getpwuid(::getuid());
  if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') GTEST_SKIP() << "no entry for this user";
  const std::string want = entry->pw_dir;
  const char* was = getenv("HOME");
  const std::optional<std::string> savedHome = was ? std::optional<std::string>(was) : std::nullopt;
  unsetenv("HOME");
  EXPECT_EQ(knownHomeFolder(), std::filesystem::path(want));
  if (savedHome) setenv("HOME", savedHome->c_str(), 1);
}

TEST(Process, StartsWithAnArgumentVectorAndNoShell) {
  const auto dir = std::filesystem::temp_directory_path() / "tavix-process-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto marker = dir / "a b;touch injected";
  // With a shell the argument would split and run a second command.
  ASSERT_TRUE(startProcess("/usr/bin/touch", {marker.string()}));
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists("injected"));
  EXPECT_FALSE(startProcess(dir / "no-such-program", {}));
  std::filesystem::remove_all(dir);
}

// A Ctrl-C in the client's terminal goes to the terminal's process group, which the program is not in.
TEST(Process, AStartedProgramRunsInAProcessGroupOfItsOwn) {
  const int pid = spawnProcess("/usr/bin/sleep", {"60"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(getpgid(pid), pid);
  EXPECT_NE(getpgid(pid), getpgrp());
  kill(pid, SIGKILL);
}

// Started from a terminal with "stty tostop", a program that kept that terminal would stop at its
// first line to stderr; it gets a session of its own and reads nothing from the terminal.
TEST(Process, AStartedProgramHasASessionOfItsOwnAndNoTerminalInput) {
  const int pid = spawnProcess("/usr/bin/sleep", {"60"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(getsid(pid), pid);
  EXPECT_NE(getsid(pid), getsid(0));
  std::error_code failed;
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", failed), "/dev/null");
  EXPECT_FALSE(failed) << failed.message();
  kill(pid, SIGKILL);
}

// The program ignores these for itself; the player it starts takes them as any program does.
TEST(Process, AStartedProgramDoesNotInheritTheSignalsThisOneIgnores) {
  constexpr int kIgnoredHere[] = {SIGPIPE, SIGXFSZ};
  for (const int number : kIgnoredHere) {
    SCOPED_TRACE(number);
    const auto before = signal(number, SIG_IGN);
    const int pid = spawnProcess("/usr/bin/sleep", {"60"});
    signal(number, before);
    ASSERT_GT(pid, 0);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string ignored;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigIgn:", 0) == 0) ignored = line.substr(7);
    ASSERT_FALSE(ignored.empty());
    EXPECT_EQ((std::stoull(ignored, nullptr, 16) >> (number - 1)) & 1, 0u);
    kill(pid, SIGKILL);
  }
}

TEST(Process, InjectedRunnerSeesProgramAndArguments) {
  std::vector<std::string> seen;
  setProcessRunner([&](const std::filesystem::path& program, const std::vector<std::string>& args) {
    seen.push_back(program.string());
    seen.insert(seen.end(), args.begin(), args.end());
    return true;
  });
  EXPECT_TRUE(startProcess("/opt/player", {"/x/y.lmr", "CONVERT=0"}));
  setProcessRunner(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"/opt/player", "/x/y.lmr", "CONVERT=0"}));
}
