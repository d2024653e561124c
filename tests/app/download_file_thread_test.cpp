// The backup download against the simulator's block stream.
#include "app/download_file_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/full_disk_write.h"
#include "app/recorder_requests.h"
#include "app/recorder_session_fixture.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/worker_start.h"
#include "settings/temp_folder.h"
#include "support/trace_log_file.h"

using tavix::app::DownloadFileThread;
using tavix::app::DownloadHooks;
using tavix::app::DownloadShared;
using tavix::testsupport::Devsim;

namespace {

// Half the test's time-out: a download that never ends fails by its own line.
constexpr auto kCeiling = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 2);

struct Posted {
  std::uint32_t msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// A window that keeps what is posted to it and lets a test wait for a message.
class WaitingWindow : public tavix::platform::MessageSink {
 public:
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({msg, wParam, lParam});
    changed_.notify_all();
  }
  // Waits until `done` holds for the messages so far.
  template <typename Pred>
  bool waitFor(Pred done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kCeiling, [&] { return done(messages_); });
  }
  std::vector<Posted> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::vector<int> statuses() const {
    std::vector<int> out;
    for (const auto& m : messages()) {
      if (m.msg == WM_BACKUP_STATUS && m.wParam != tavix::app::kBackupProgress) out.push_back(static_cast<int>(m.wParam));
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Posted> messages_;
};

bool hasFinalStatus(const std::vector<Posted>& messages) {
  for (const auto& m : messages) {
    if (m.msg == WM_BACKUP_STATUS && m.wParam != tavix::app::kBackupProgress && m.wParam != tavix::app::kBackupBurning) {
      return true;
    }
  }
  return false;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadFileThreadTest : public tavix::test::RecorderSessionTest {
 protected:
  void SetUp() override {
    RecorderSessionTest::SetUp();
    window = std::make_shared<WaitingWindow>();
    player = std::make_shared<WaitingWindow>();
    hooks.dialog = tavix::platform::registerWindow(window);
    path = folder.path().string() + "/CH01_0001.dvr";
    std::ofstream(path).close();
  }
  void TearDown() override {
    tavix::platform::unregisterWindow(hooks.dialog);
    if (hooks.playerWindow) tavix::platform::unregisterWindow(hooks.playerWindow);
  }

  // `server`, when given, stands for the device's address in place of the one the login left.
  void start(const Devsim& devsim, int sizeMB, bool copyToCd = false, const char* server = nullptr) {
    ASSERT_TRUE(logIn(devsim));
    // The file as the page hands it over: open, the descriptor that made it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    job = tavix::app::MakeDownloadJob({2026, 11, 30, 12, 0, 0, 0, 0, sizeMB},
                                      std::make_shared<tavix::app::BackupFile>(path, fd), copyToCd);
    if (afterHandOver) afterHandOver();
    if (server) job.server = server;
    startEvent = tavix::platform::createEvent(false, false);
    stopEvent = tavix::platform::createEvent(false, false);
    thread = tavix::platform::StartWorkerThread("DownloadFileThread", [this] {
      return DownloadFileThread(startEvent, stopEvent, job, shared, hooks);
    });
    ASSERT_TRUE(thread);
    tavix::platform::setEvent(startEvent);
  }
  void finish() { tavix::platform::endThread(thread, 60000); }
  // The next case of a table: a new dialog window (and player window, when one follows) and an
  // empty file.
  void renew(bool withPlayer) {
    if (withPlayer) {
      player = std::make_shared<WaitingWindow>();
      if (hooks.playerWindow) tavix::platform::unregisterWindow(hooks.playerWindow);
      hooks.playerWindow = tavix::platform::registerWindow(player);
    }
    window = std::make_shared<WaitingWindow>();
    tavix::platform::unregisterWindow(hooks.dialog);
    hooks.dialog = tavix::platform::registerWindow(window);
    std::ofstream(path, std::ios::trunc).close();
  }

  // The simulator's account of what it sent.
  std::optional<tavix::testsupport::DevsimRequest> sent(const Devsim& devsim) {
    for (int i = 0; i < 2000; ++i) {
      auto records = devsim.requestsTo("backup:sent");
      if (!records.empty()) return records.back();
      tavix::platform::sleepMs(10);
    }
    return std::nullopt;
  }

  tavix::test::TempFolder folder;
  std::string path;
  // Done to the file's name once the download holds the file, before it starts.
  std::function<void()> afterHandOver;
  std::shared_ptr<WaitingWindow> window;
  std::shared_ptr<WaitingWindow> player;
  DownloadHooks hooks;
  DownloadShared shared;
  tavix::app::DownloadJob job;
  HANDLE startEvent;
  HANDLE stopEvent;
  HANDLE thread;
};

TEST_F(DownloadFileThreadTest, StoresTheStreamAndReportsOneOutcome) {
  struct Case {
    const char* what;
    const char* script;  // empty: the whole Size, then the end block
    int sizeMB;
    std::vector<int> statuses;
    std::size_t fileSize;
    bool finished;
  };
  const Case cases[] = {
      {"end only", "end", 5, {4}, 0, true},
      {"5 MB", "", 5, {5}, 5u << 20, true},
      {"header in pieces of 3 and 5", "split:3 data:100 end", 1, {5}, 100, true},
      {"blocks of types 2, 4 and 5 between data", "data:10 type:2 type:4 type:5 data:10 end", 1, {5}, 20, true},
      {"a 5000-byte block", "data:5000 end", 1, {5}, 5000, true},
      {"early close", "data:3000 close", 1, {3}, 3000, false},
      {"busy", "busy", 1, {7}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Devsim devsim;
    ASSERT_TRUE(devsim.started());
    if (*c.script) devsim.setControl(std::string("backup ") + c.script + "\n");
    renew(false);
    shared.finished = false;
    start(devsim, c.sizeMB);
    ASSERT_TRUE(window->waitFor(hasFinalStatus));
    finish();
    EXPECT_EQ(window->statuses(), c.statuses);
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.size(), c.fileSize);
    EXPECT_EQ(shared.finished.load(), c.finished);
    auto record = sent(devsim);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->param("Hash"), tavix::testsupport::DevsimHash(bytes));
  }
}

TEST_F(DownloadFileThreadTest, PercentReaches100AndStaysThereWhenTheDeviceSendsMore) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("backup data bytes:1048576 end\n");
  start(devsim, 1);
  ASSERT_TRUE(window->waitFor(hasFinalStatus));
  finish();
  std::vector<std::intptr_t> percents;
  for (const auto& m : window->messages()) {
    if (m.msg == WM_BACKUP_STATUS && m.wParam == tavix::app::kBackupProgress) percents.push_back(m.lParam);
  }
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents[percents.size() / 2 - 1], 100);  // the first MiB complete
  EXPECT_EQ(percents.back(), 100);
  for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]);
}

TEST_F(DownloadFileThreadTest, SendsTheRequestByteForByte) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("backup end\n");
  start(devsim, 7);
  ASSERT_TRUE(window->waitFor(hasFinalStatus));
  finish();
  auto requests = devsim.requestsTo("/NetworkBk.cgi");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].head,
            "GET /NetworkBk.cgi?Cookie=" + g_szSessionID.get() +
                "&Year=2026&Month=11&Day=30&Hour=12&Minute=0&Second=0&Num=0&CH=0&Size=7 HTTP/1.1\r\n"
                "Accept: */* \r\n"
                "Accept-Language: zh-tw\r\n"
                "Accept-Encoding: gzip, deflate\r\n"
                "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
                "Host: 127.0.0.1\r\n"
                "Connection: Keep-Alive\r\n"
                "\r\n");
}

TEST_F(DownloadFileThreadTest, CancelMidStreamEndsWithoutStatus) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("backup data:100 hold data:100 end\n");
  start(devsim, 1);
  ASSERT_TRUE(window->waitFor([](const std::vector<Posted>& m) { return !m.empty(); }));
  tavix::platform::setEvent(stopEvent);
  EXPECT_TRUE(tavix::app::SendCancelBackup());
  finish();
  EXPECT_TRUE(window->statuses().empty());
  // The stream ends by the cancel or by the client leaving first, whichever comes first.
  ASSERT_TRUE(sent(devsim));
  const auto cancels = devsim.requestsTo("/CancelNB.cgi");
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0].status, 200);
  EXPECT_EQ(fileBytes(path).size(), 100u);
}

TEST_F(DownloadFileThreadTest, StopRequestEndsTheThreadWhileTheDeviceHolds) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("backup data:100 hold\n");
  start(devsim, 1);
  ASSERT_TRUE(window->waitFor([](const std::vector<Posted>& m) { return !m.empty(); }));
  finish();  // the stop request wakes the receive
  EXPECT_TRUE(window->statuses().empty());
}

TEST_F(DownloadFileThreadTest, OnlyThePlainAddressReachesTheDeviceItNames) {
  struct Case {
    const char* server;
    std::vector<int> statuses;
    std::size_t requests;
  };
  // Each is 127.0.0.8 to the system, where the simulator also listens.
  const Case cases[] = {{"0x7f.0.0.8", {tavix::app::kBackupSendFailed}, 0},
                        {"127.0.0.010", {tavix::app::kBackupSendFailed}, 0},
                        {"127.0.0.8", {4}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    Devsim devsim({"--also-listen", "127.0.0.8"});
    ASSERT_TRUE(devsim.started());
    devsim.setControl("backup end\n");
    renew(false);
    start(devsim, 1, false, c.server);
    ASSERT_TRUE(window->waitFor(hasFinalStatus));
    finish();
    EXPECT_EQ(window->statuses(), c.statuses);
    EXPECT_EQ(devsim.requestsTo("/NetworkBk.cgi").size(), c.requests);
  }
}

TEST_F(DownloadFileThreadTest, MissingFileIsAFileFailureAndTellsThePlayer) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  const tavix::test::TraceLogFile trace(folder.path());
  hooks.playerWindow = tavix::platform::registerWindow(player);
  // Removed once handed over, before any block came: the name the player follows leads nowhere.
  afterHandOver = [this] { std::filesystem::remove(path); };
  start(devsim, 1);
  ASSERT_TRUE(window->waitFor(hasFinalStatus));
  finish();
  EXPECT_EQ(window->statuses(), std::vector<int>{2});
  EXPECT_FALSE(std::filesystem::exists(path));  // the thread never creates the file itself
  auto toPlayer = player->messages();
  ASSERT_EQ(toPlayer.size(), 1u);
  EXPECT_EQ(toPlayer[0].msg, WM_PLAYER_ABORT);
  EXPECT_EQ(toPlayer[0].lParam, tavix::app::kPlayerAbortFile);
  EXPECT_NE(trace.text().find("Backup file could not be written: " + path + ": No such file or directory\r\n"),
            std::string::npos)
      << trace.text();
}

// A disk that fills up part way: what fitted stays in the file, the download ends with the file
// failure that names the reason, and trace.log says which file and why. A file-size limit is told
// as the full disk is. A write that takes nothing
// and tells no reason has found no room either.
TEST_F(DownloadFileThreadTest, AWriteThatFindsNoRoomSaysTheDiskIsFullAndKeepsWhatWasWritten) {
  struct Case {
    const char* what;
    int error;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {"full", ENOSPC, tavix::app::kBackupDiskFull, "No space left on device"},
      {"over quota", EDQUOT, tavix::app::kBackupDiskFull, "Disk quota exceeded"},
      {"over the file-size limit", EFBIG, tavix::app::kBackupDiskFull, "File too large"},
      {"nothing taken, no reason", 0, tavix::app::kBackupDiskFull, "No space left on device"},
      {"failing", EIO, tavix::app::kBackupFileFailed, "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Devsim devsim;
    ASSERT_TRUE(devsim.started());
    devsim.setControl("backup data:3000 data:3000 end\n");
    renew(true);
    std::filesystem::remove(folder.path() / "trace.log");
    const tavix::test::TraceLogFile trace(folder.path());
    {
      const tavix::test::FullDiskAfter full(4000, c.error);
      start(devsim, 1);
      ASSERT_TRUE(window->waitFor(hasFinalStatus));
      finish();
    }
    EXPECT_EQ(window->statuses(), std::vector<int>{c.status});
    EXPECT_EQ(fileBytes(path).size(), 4000u);
    EXPECT_FALSE(shared.finished.load());
    const auto toPlayer = player->messages();
    ASSERT_EQ(toPlayer.size(), 1u);
    EXPECT_EQ(toPlayer[0].lParam, tavix::app::kPlayerAbortFile);
    EXPECT_EQ(trace.text(), "Backup file could not be written: " + path + ": " + c.reason + "\r\n");
  }
}

// The backup's writes while it lives: the first is made, then `swap` puts something else in the
// file's place, between two chunks. One at a time.
class SwapAfterTheFirstWrite {
 public:
  explicit SwapAfterTheFirstWrite(std::function<void()> swap) {
    swap_ = std::move(swap);
    previous_ = tavix::app::ReplaceBackupWriteCall(&Write);
  }
  ~SwapAfterTheFirstWrite() {
    tavix::app::ReplaceBackupWriteCall(previous_);
    swap_ = nullptr;
  }
  SwapAfterTheFirstWrite(const SwapAfterTheFirstWrite&) = delete;
  SwapAfterTheFirstWrite& operator=(const SwapAfterTheFirstWrite&) = delete;

 private:
  static ssize_t Write(int fd, const void* bytes, std::size_t size) {
    const ssize_t wrote = ::write(fd, bytes, size);
    if (auto swap = std::exchange(swap_, nullptr)) swap();
    return wrote;
  }
  static inline std::function<void()> swap_;
  tavix::app::BackupWriteCall previous_;
};

// The download writes through the descriptor that made the file: a pipe (with a reader waiting on
// it) or a link put in the file's place between two chunks gets nothing, the download does not wait
// on it, and the failure is told and noted with the reason.
TEST_F(DownloadFileThreadTest, AFileSwappedBetweenTwoChunksGetsNothingAndIsAFileFailure) {
  struct Case {
    const char* what;
    bool pipe;
    const char* reason;
  };
  const Case cases[] = {{"a pipe", true, "Not a regular file"},
                        {"a link to another file", false, "Not a regular file"}};
  const std::string elsewhere = folder.path().string() + "/elsewhere.dvr";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Devsim devsim;
    ASSERT_TRUE(devsim.started());
    devsim.setControl("backup data:3000 data:3000 end\n");
    std::filesystem::remove(path);
    renew(false);
    std::ofstream(elsewhere, std::ios::trunc).close();
    std::filesystem::remove(folder.path() / "trace.log");
    const tavix::test::TraceLogFile trace(folder.path());
    int reader = -1;
    {
      const SwapAfterTheFirstWrite swap([&] {
        std::filesystem::remove(path);
        if (c.pipe) {
          ::mkfifo(path.c_str(), 0600);
          reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else {
          std::filesystem::create_symlink(elsewhere, path);
        }
      });
      start(devsim, 1);
      ASSERT_TRUE(window->waitFor(hasFinalStatus));
      finish();
    }
    EXPECT_EQ(window->statuses(), std::vector<int>{tavix::app::kBackupFileFailed});
    if (c.pipe) {
      ASSERT_GE(reader, 0);
      char byte = 0;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "a byte went into the pipe";
      ::close(reader);
    }
    EXPECT_EQ(std::filesystem::file_size(elsewhere), 0u);
    EXPECT_EQ(trace.text(), "Backup file could not be written: " + path + ": " + c.reason + "\r\n");
  }
}

TEST_F(DownloadFileThreadTest, PlayerThatAcknowledgedGetsGrowthAndTheEnd) {
  struct Case {
    DWORD step;
    std::vector<std::intptr_t> data;  // lParams of WM_PLAYER_DATA
  };
  // Blocks of 2048: a notice each time the growth passes the step, then the remainder.
  const Case cases[] = {
      {102400, {104448, 104448, 1104}},
      {8 * 1024, std::vector<std::intptr_t>(20, 10240)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    Devsim devsim;
    ASSERT_TRUE(devsim.started());
    devsim.setControl("backup bytes:210000 end\n");
    renew(true);
    shared.playerAcked = true;
    shared.notifyBytes = c.step;
    start(devsim, 1);
    ASSERT_TRUE(window->waitFor(hasFinalStatus));
    finish();
    std::vector<std::intptr_t> data;
    std::intptr_t sum = 0;
    for (const auto& m : player->messages()) {
      if (m.msg == WM_PLAYER_DATA) {
        data.push_back(m.lParam);
        sum += m.lParam;
      }
    }
    EXPECT_EQ(sum, 210000);
    data.resize(c.data.size());
    EXPECT_EQ(data, c.data);
    auto all = player->messages();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().msg, WM_PLAYER_END);
    EXPECT_EQ(all.back().wParam, 0u);
  }
}

TEST_F(DownloadFileThreadTest, ClosedPlayerGetsNothingButAFailure) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("backup data:3000 close\n");
  hooks.playerWindow = tavix::platform::registerWindow(player);
  shared.playerAcked = true;
  shared.playerClosed = true;
  start(devsim, 1);
  ASSERT_TRUE(window->waitFor(hasFinalStatus));
  finish();
  auto toPlayer = player->messages();
  ASSERT_EQ(toPlayer.size(), 1u);
  EXPECT_EQ(toPlayer[0].msg, WM_PLAYER_ABORT);
  EXPECT_EQ(toPlayer[0].lParam, tavix::app::kPlayerAbortNetwork);
}

}  // namespace

// A Cancel while the download waits for the player's lock after the last block: the stop event is
// set as the lock is taken, so the thread has passed every earlier check.
TEST_F(DownloadFileThreadTest, CancelWhileTheEndWaitsForThePlayersLockKeepsTheBurnFromStarting) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  devsim.setControl("backup data:100 end\n");
  std::atomic<int> locks{0};
  std::atomic<bool> burned{false};
  hooks.lockFile = [&] {
    // The first lock is the append's, the second the end's.
    if (++locks == 2) tavix::platform::setEvent(stopEvent);
    return true;
  };
  hooks.unlockFile = [] {};
  hooks.burn = [&] {
    burned = true;
    return true;
  };
  start(devsim, 1, true);
  // The thread ends by itself: no stop request of the thread's own.
  EXPECT_EQ(tavix::platform::waitOne(thread, static_cast<std::uint32_t>(kCeiling.count())), 0u);
  finish();
  EXPECT_EQ(locks.load(), 2);
  EXPECT_FALSE(burned.load());
  EXPECT_TRUE(window->statuses().empty()) << ::testing::PrintToString(window->statuses());
  EXPECT_EQ(fileBytes(path).size(), 100u);
}

// The burn's outcome is the backup's: a file on the disc finishes it, a failed burn says so, and a
// burn that Cancel aborted ends without a word.
TEST_F(DownloadFileThreadTest, TheBurnsOutcomeIsTheLastStatus) {
  struct Case {
    const char* what;
    bool written;
    bool cancel;
    std::vector<int> statuses;
  };
  const Case cases[] = {
      {"written", true, false, {tavix::app::kBackupBurning, tavix::app::kBackupFinished}},
      {"failed", false, false, {tavix::app::kBackupBurning, tavix::app::kBackupBurnFailed}},
      {"cancelled", false, true, {tavix::app::kBackupBurning}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Devsim devsim;
    ASSERT_TRUE(devsim.started());
    devsim.setControl("backup data:100 end\n");
    renew(false);
    shared.finished = false;
    hooks.burn = [&] {
      if (c.cancel) tavix::platform::setEvent(stopEvent);
      return c.written;
    };
    start(devsim, 1, true);
    EXPECT_EQ(tavix::platform::waitOne(thread, static_cast<std::uint32_t>(kCeiling.count())), 0u);
    finish();
    EXPECT_EQ(window->statuses(), c.statuses);
    EXPECT_EQ(fileBytes(path).size(), 100u);
  }
}
