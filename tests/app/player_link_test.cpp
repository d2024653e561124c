// The companion-player link with a fake player built by the tests, and downloads that
// the player follows.
#include "app/player_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/recorder_requests.h"
#include "app/recorder_session_fixture.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/worker_start.h"
#include "settings/temp_folder.h"
#include "support/compressed_time.h"
#include "support/scoped_tmpdir.h"
#include "support/short_temporary_folder.h"
#include "support/trace_log_file.h"

using tavix::app::BackupFileLock;
using tavix::app::DownloadShared;
using tavix::app::PlayerLink;
using tavix::testsupport::Devsim;

namespace {

// A test waits up to six times (a hand-shake, a download and the player's log, case after case):
// all of them fit inside its time-out, so a wait that never ends fails by its own line.
constexpr auto kLinkCeiling = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 8);

// The backup dialog's side of the hand-shake, as its handlers take the player's packets.
class DialogWindow : public tavix::platform::MessageSink {
 public:
  DialogWindow(DownloadShared& shared, const PlayerLink& link) : shared_(shared), link_(link) {}
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    if (msg == WM_PLAYER_ACK) {
      tavix::app::TakePlayerAck(shared_, link_.hPlayerWnd, wParam, lParam);
      ++acks_;
    }
    if (msg == WM_PLAYER_ABORT) shared_.playerClosed = true;
    if (msg == WM_BACKUP_STATUS && wParam != 6) {
      done_ = true;
      status_ = static_cast<int>(wParam);
    }
    changed_.notify_all();
  }
  bool waitDone() { return wait([this] { return done_; }); }
  bool waitAck() { return wait([this] { return acks_ > 0; }); }
  // The download's outcome: its last status besides progress.
  int status() {
    std::lock_guard lock(mutex_);
    return status_;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    done_ = false;
    status_ = 0;
    acks_ = 0;
  }

 private:
  template <typename Pred>
  bool wait(Pred pred) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLinkCeiling, pred);
  }
  DownloadShared& shared_;
  const PlayerLink& link_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  int status_ = 0;
  int acks_ = 0;
};

class PlayerLinkTest : public tavix::test::RecorderSessionTest {
 protected:
  void SetUp() override {
    RecorderSessionTest::SetUp();
    ASSERT_FALSE(temporary.path().empty()) << "no folder for the link's socket";
    tmpdir.emplace(temporary.path().string());
    log = folder.path() / "player.log";
    ::setenv("FAKE_PLAYER_LOG", log.c_str(), 1);
    ::setenv("FAKE_PLAYER_SCRIPT", "", 1);
    dialog = std::make_shared<DialogWindow>(shared, link);
    dialogWindow = tavix::platform::registerWindow(dialog);
    tavix::app::SetPlayerDialog(dialogWindow);
  }
  void TearDown() override {
    tavix::app::DropPlayerLink(link);
    tavix::app::SetPlayerDialog(0);
    tavix::platform::unregisterWindow(dialogWindow);
    tavix::platform::setTimeScale(1.0);
    tavix::app::SetPlayerLockTicks(nullptr);
    tmpdir.reset();
  }

  std::string newFile(const std::string& name) {
    auto path = (folder.path() / name).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path).close();
    return path;
  }

  // A simulator whose backups follow `backupScript`, a login, and a player launched on a
  // new file `name` with `playerScript`; the file's path, or empty on failure.
  std::string startWithPlayer(std::unique_ptr<Devsim>& devsim, const char* playerScript, const char* backupScript,
                              const std::string& name) {
    ::setenv("FAKE_PLAYER_SCRIPT", playerScript, 1);
    devsim = std::make_unique<Devsim>();
    if (!devsim->started() || !logIn(*devsim)) return {};
    devsim->setControl(std::string("backup ") + backupScript + "\n");
    const auto file = newFile(name);
    return tavix::app::LaunchPlayer(link, player, file) == 0 ? file : std::string();
  }

  // One backup with the link's player following it, as the backup dialog runs it.
  void download(const std::string& file, bool waitForAck) {
    shared.playerAcked = false;
    shared.playerClosed = false;
    shared.notifyBytes = 0;
    shared.finished = false;
    dialog->reset();
    if (link.hPlayerWnd) tavix::platform::postMessage(link.hPlayerWnd, WM_PLAYER_HELLO, 0, dialogWindow);
    if (waitForAck) {
      ASSERT_TRUE(dialog->waitAck());
    }
    const std::string lockPath = tavix::app::PlayerLockPath(file);
    BackupFileLock lock(lockPath);
    tavix::app::DownloadHooks hooks;
    hooks.dialog = dialogWindow;
    hooks.playerWindow = link.hPlayerWnd;
    if (!lockPath.empty()) {
      hooks.lockFile = [&] { return lock.lock(); };
      hooks.unlockFile = [&] { lock.unlock(); };
    }
    // The file as the page hands it over: open, the descriptor that made it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto job = tavix::app::MakeDownloadJob({2026, 11, 30, 12, 0, 0, 0, 0, 1},
                                           std::make_shared<tavix::app::BackupFile>(file, fd), false);
    HANDLE start = tavix::platform::createEvent(false, true);
    HANDLE stop = tavix::platform::createEvent(false, false);
    HANDLE thread = tavix::platform::StartWorkerThread(
        "DownloadFileThread", [&] { return tavix::app::DownloadFileThread(start, stop, job, shared, hooks); });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(dialog->waitDone());
    tavix::platform::endThread(thread, 60000);
  }

  // The player's log once it holds `times` lines starting with `last` (or the ceiling passed).
  std::vector<std::string> playerLog(const std::string& last, int times = 1) {
    const auto until = std::chrono::steady_clock::now() + kLinkCeiling;
    for (;;) {
      std::vector<std::string> lines;
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (count(lines, last) >= times) return lines;
      if (std::chrono::steady_clock::now() > until) return lines;
      tavix::platform::sleepMs(10);
    }
  }

  static std::uint64_t dataSum(const std::vector<std::string>& lines, bool& allLockedAndGrown) {
    std::uint64_t sum = 0;
    allLockedAndGrown = true;
    for (const auto& l : lines) {
      if (l.rfind("DATA ", 0) != 0) continue;
      sum += std::stoull(l.substr(5));
      if (l.find(" locked grown") == std::string::npos) allLockedAndGrown = false;
    }
    return sum;
  }
  static int count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }

  const std::filesystem::path player = std::filesystem::path(TAVIX_BIN_DIR) / "fake_player";
  tavix::test::TempFolder folder;
  // The program's TMPDIR, which holds the link's socket.
  tavix::test::PlayerLinkTemporaryFolder temporary;
  std::optional<tavix::test::ScopedTmpdir> tmpdir;
  std::filesystem::path log;
  PlayerLink link;
  DownloadShared shared;
  std::shared_ptr<DialogWindow> dialog;
  HWND dialogWindow = 0;
};

TEST_F(PlayerLinkTest, PlayerFollowsTheDownloadUnderItsLock) {
  struct Case {
    const char* script;
    const char* ackLine;
  };
  const Case cases[] = {{"ack=0", "ack 0"}, {"ack=8", "ack 8"}, {"ack=0 hold-lock=300", "lock held by the player"}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ackLine);
    // The previous case's player may still note its close: each case reads a log of its own.
    log = folder.path() / ("player-" + std::to_string(++index) + ".log");
    ::setenv("FAKE_PLAYER_LOG", log.c_str(), 1);
    std::unique_ptr<Devsim> devsim;
    const auto file = startWithPlayer(devsim, c.script, "bytes:210000 end", std::string("CH01_") + c.script[4] + ".dvr");
    ASSERT_FALSE(file.empty());
    download(file, true);
    auto lines = playerLog("END");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "argv [" + file + "] [DYNAMICLOAD=1]");
    EXPECT_EQ(count(lines, "MUTEX NETWORKBK_"), 1);
    EXPECT_NE(lines[1].find(" 32"), std::string::npos) << lines[1];
    bool clean = false;
    EXPECT_EQ(dataSum(lines, clean), 210000u);
    EXPECT_TRUE(clean);
    EXPECT_EQ(lines.back(), "END 0");
    EXPECT_EQ(std::filesystem::file_size(file), 210000u);
    tavix::app::DropPlayerLink(link);
  }
}

TEST_F(PlayerLinkTest, AckFromAnotherWindowIsIgnored) {
  std::unique_ptr<Devsim> devsim;
  const auto file = startWithPlayer(devsim, "ack-other", "bytes:210000 end", "CH01_0001.dvr");
  ASSERT_FALSE(file.empty());
  download(file, true);
  EXPECT_FALSE(shared.playerAcked.load());
  auto lines = playerLog("HELLO");
  EXPECT_EQ(count(lines, "DATA"), 0);
  EXPECT_EQ(count(lines, "END"), 0);
}

TEST_F(PlayerLinkTest, SecondBackupGoesToTheRunningPlayer) {
  std::unique_ptr<Devsim> devsim;
  const auto first = startWithPlayer(devsim, "ack=0", "bytes:5000 end", "CH01_0001.dvr");
  ASSERT_FALSE(first.empty());
  const auto lockName = std::string(link.szMutexName);
  download(first, true);
  tavix::app::CheckPlayerLink(link, true);
  ASSERT_NE(link.hPlayerWnd, 0u);
  const auto second = newFile("CH01_0002.dvr");
  ASSERT_TRUE(tavix::app::SendPlayerPath(link, second));
  download(second, true);
  auto lines = playerLog("END", 2);
  EXPECT_EQ(count(lines, "argv"), 1);
  EXPECT_EQ(count(lines, "MUTEX " + lockName), 1);
  EXPECT_EQ(count(lines, "PATH " + second + " 1024"), 1);
  EXPECT_EQ(count(lines, "END 0"), 2);
  bool clean = false;
  EXPECT_EQ(dataSum(lines, clean), 10000u);
  EXPECT_TRUE(clean);
  EXPECT_EQ(std::string(link.szMutexName), lockName);
}

TEST_F(PlayerLinkTest, PlayerGoneBetweenBackupsGetsANewLaunch) {
  std::unique_ptr<Devsim> devsim;
  const auto first = startWithPlayer(devsim, "ack=0 exit-after-end", "bytes:5000 end", "CH01_0001.dvr");
  ASSERT_FALSE(first.empty());
  const auto firstLock = std::string(link.szMutexName);
  const DWORD firstPid = link.dwPlayerProcessId;
  download(first, true);
  // The player's connection closes as it exits.
  for (int i = 0; i < TAVIX_TEST_TIMEOUT_MS / 40 && tavix::app::FindPlayerWindow(firstPid) != 0; ++i) tavix::platform::sleepMs(10);
  tavix::app::CheckPlayerLink(link, true);
  EXPECT_EQ(link.hPlayerWnd, 0u);
  EXPECT_EQ(link.dwPlayerProcessId, 0u);
  EXPECT_EQ(link.bPlayerLaunched, 1u);
  tavix::platform::sleepMs(2);
  const auto second = newFile("CH01_0002.dvr");
  ASSERT_EQ(tavix::app::LaunchPlayer(link, player, second), 0);
  EXPECT_NE(std::string(link.szMutexName), firstLock);
  EXPECT_NE(link.dwPlayerProcessId, firstPid);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / firstLock));
}

TEST_F(PlayerLinkTest, DynamicDownloadOffDropsTheLink) {
  ::setenv("FAKE_PLAYER_SCRIPT", "ack=0", 1);
  const auto file = newFile("CH01_0001.dvr");
  ASSERT_EQ(tavix::app::LaunchPlayer(link, player, file), 0);
  const auto lockPath = tavix::app::PlayerLockPath(file);
  EXPECT_TRUE(std::filesystem::exists(lockPath));
  tavix::app::CheckPlayerLink(link, false);
  EXPECT_EQ(link.hPlayerWnd, 0u);
  EXPECT_TRUE(tavix::app::PlayerLockPath(file).empty());
  EXPECT_FALSE(std::filesystem::exists(lockPath));
  auto lines = playerLog("closed");
  EXPECT_EQ(count(lines, "closed"), 1);
}

TEST_F(PlayerLinkTest, LaunchFailuresLeaveNoPlayer) {
  struct Case {
    const char* script;
    // The player's last line before the step it leaves out.
    const char* held;
  };
  const Case cases[] = {{"no-connect", "argv"}, {"no-ready", "NO READY"}, {"no-reply", "MUTEX"}};
  for (const auto& c : cases) {
    ::setenv("FAKE_PLAYER_SCRIPT", c.script, 1);
    // A player that ends late may still note its close: each case reads a log of its own.
    log = folder.path() / (std::string("player-") + c.script + ".log");
    ::setenv("FAKE_PLAYER_LOG", log.c_str(), 1);
    const auto file = newFile(std::string("CH02_") + c.script + ".dvr");
    // The player's start and the steps it takes keep real time; only the launch's wait for the
    // step left out (10 s or 5 s) runs at a hundredth, once the player can no longer take it.
    auto launch = std::async(std::launch::async, [&] { return tavix::app::LaunchPlayer(link, player, file); });
    EXPECT_EQ(count(playerLog(c.held), c.held), 1) << c.script;
    {
      const tavix::testsupport::CompressedTime held(0.01);
      EXPECT_EQ(launch.get(), tavix::app::kPlayerNotStarted) << c.script;
    }
    EXPECT_EQ(link.dwPlayerProcessId, 0u) << c.script;
    tavix::app::DropPlayerLink(link);
  }
  EXPECT_EQ(tavix::app::LaunchPlayer(link, folder.path() / "no-such-player", newFile("CH03_0001.dvr")),
            tavix::app::kPlayerNotStarted);
}

// TMPDIR is the user's to set: with no place for the link's socket the launch is a player not
// started, told as any other, and leaves neither the lock file beside the backup nor a socket folder.
TEST_F(PlayerLinkTest, NoPlaceForTheLinkIsAPlayerNotStartedThatLeavesNothing) {
  ::setenv("FAKE_PLAYER_SCRIPT", "ack=0", 1);
  const auto plainFile = folder.path() / "a-file";
  std::ofstream(plainFile).close();
  // Its socket's path, ".../tavix-player-XXXXXX/link", is past the 108 bytes a socket name holds.
  const auto deep = folder.path() / std::string(100, 'd');
  std::filesystem::create_directories(deep);
  struct Case {
    const char* what;
    std::string tmpdir;
  };
  const Case cases[] = {{"missing", (folder.path() / "missing").string()},
                        {"a file", plainFile.string()},
                        {"a folder no one may make a folder in", "/proc"},
                        {"too long for a socket name", deep.string()}};
  const tavix::test::TraceLogFile trace(folder.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto backups = folder.path() / "backups";
    std::filesystem::remove_all(backups);
    const auto file = newFile("backups/CH01_0001.dvr");
    const int outcome = [&] {
      const tavix::test::ScopedTmpdir tmpdir(c.tmpdir);
      return tavix::app::LaunchPlayer(link, player, file);
    }();
    EXPECT_EQ(outcome, tavix::app::kPlayerNotStarted);
    EXPECT_EQ(link.dwPlayerProcessId, 0u);
    EXPECT_TRUE(tavix::app::PlayerLockPath(file).empty());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(backups)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"CH01_0001.dvr"});
    EXPECT_TRUE(std::filesystem::is_empty(deep));
  }
  EXPECT_NE(trace.text().find("Player link could not be made in TMPDIR " + cases[0].tmpdir + ": No such file or directory"),
            std::string::npos)
      << trace.text();
}

TEST_F(PlayerLinkTest, PathWithBlanksIsOneArgument) {
  const auto file = newFile("my backups/CH01 0001.dvr");
  ASSERT_EQ(tavix::app::LaunchPlayer(link, player, file), 0);
  auto lines = playerLog("MUTEX");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "argv [" + file + "] [DYNAMICLOAD=1]");
}

TEST_F(PlayerLinkTest, LockFileThatExistsIsALockFailure) {
  // The launch takes the number of its lock name from the test, so the name it wants is known
  // however long the machine takes.
  tavix::app::SetPlayerLockTicks([]() -> std::uint64_t { return 4242; });
  const auto file = newFile("CH01_0001.dvr");
  const auto taken = folder.path() / "NETWORKBK_4242";
  std::ofstream(taken).close();
  EXPECT_EQ(tavix::app::LaunchPlayer(link, player, file), tavix::app::kPlayerLockFailed);
  EXPECT_EQ(link.dwPlayerProcessId, 0u);
  // The file belongs to someone else: the failed launch leaves it where it was.
  tavix::app::DropPlayerLink(link);
  EXPECT_TRUE(std::filesystem::exists(taken));
}

// The lock file is made again where the backup is: after it was removed, and for a backup in
// another folder once the first folder has gone (an unplugged drive).
TEST_F(PlayerLinkTest, AMissingLockFileIsMadeBesideTheBackup) {
  std::unique_ptr<Devsim> devsim;
  const auto first = startWithPlayer(devsim, "ack=0", "bytes:5000 end", "first/CH01_0001.dvr");
  ASSERT_FALSE(first.empty());
  const std::string lockName = link.szMutexName;
  ASSERT_TRUE(std::filesystem::remove(folder.path() / "first" / lockName));
  download(first, true);
  EXPECT_EQ(dialog->status(), tavix::app::kBackupFinished);
  // The drive goes once the player has read the first backup.
  playerLog("END");
  std::filesystem::remove_all(folder.path() / "first");
  const auto second = newFile("second/CH01_0002.dvr");
  tavix::app::CheckPlayerLink(link, true);
  ASSERT_TRUE(tavix::app::SendPlayerPath(link, second));
  download(second, true);
  EXPECT_EQ(dialog->status(), tavix::app::kBackupFinished);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "second" / lockName));
  auto lines = playerLog("END", 2);
  EXPECT_EQ(count(lines, "END 0"), 2);
  EXPECT_EQ(count(lines, "ABORT"), 0);
  bool clean = false;
  EXPECT_EQ(dataSum(lines, clean), 10000u);
  EXPECT_TRUE(clean) << ::testing::PrintToString(lines);
  tavix::app::DropPlayerLink(link);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "second" / lockName));
}

// A Ctrl-C in the client's terminal goes to the terminal's process group, which the player is not in;
// nor is it in the terminal's session, so "stty tostop" cannot stop it when it writes to stderr.
TEST_F(PlayerLinkTest, ThePlayerRunsInAProcessGroupAndSessionOfItsOwn) {
  ::setenv("FAKE_PLAYER_SCRIPT", "ack=0", 1);
  ASSERT_EQ(tavix::app::LaunchPlayer(link, player, newFile("CH01_0001.dvr")), 0);
  const auto pid = static_cast<pid_t>(link.dwPlayerProcessId);
  EXPECT_EQ(getpgid(pid), pid);
  EXPECT_NE(getpgid(pid), getpgrp());
  EXPECT_EQ(getsid(pid), pid);
}

}  // namespace
