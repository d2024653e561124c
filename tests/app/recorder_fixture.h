#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "app/kernel_object.h"
#include "platform/window_messages.h"
#include "support/slow_last_record_write.h"

// Lowers the file-size limit of the process for one test, with SIGXFSZ ignored so a
// write past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

// The ways a disk with no room answers a record file's write: the failure it names, or a write that
// takes nothing and names nothing (errno 0).
struct FullDiskAnswer {
  const char* what;
  int error;
};
inline constexpr FullDiskAnswer kFullDiskAnswers[] = {{"the disk is full", ENOSPC},
                                                      {"the write takes nothing", 0}};

// Waits, in short steps and at most `ms`, until `done` holds.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// A message sink that keeps what the recorders post to the main window.
class RecorderMessageSink : public tavix::platform::MessageSink {
 public:
  struct Message {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::vector<Message> messages();

 private:
  std::mutex lock_;
  std::vector<Message> messages_;
};

// The shared state with the ring and the three recorders ready, a program folder of
// its own, and the stream's hand-over of frames to them.
class RecorderFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hands one frame over as the compose thread does: takes the three ring locks in the
  // order alarm, manual, schedule, writes the ring and passes the frame to each
  // recorder that records. False when a ring lock stayed taken for 5 s.
  bool Feed(std::span<const BYTE> bytes, DWORD timeStamp, bool noPicture = false);
  // Frame bytes that tell frame `n` apart.
  static std::vector<BYTE> FrameBytes(int n, std::size_t size = 200);
  // The record files in the folder, by name.
  std::vector<std::filesystem::path> RecordFiles() const;
  // Leaves the folder without trace.log and record files, for the next case of a table.
  void RemoveTraceLogAndRecordFiles() const;

  // Every file's last write comes late: a test that read a file before its recorder's thread had
  // finished it would find it unfinished. Outlives the threads, which TearDown ends.
  tavix::test::SlowLastRecordWrite slowDisk_;
  std::filesystem::path dir_;
  std::unique_ptr<KernelObject> app_;
  KernelObject* savedApp_ = nullptr;
  std::shared_ptr<RecorderMessageSink> sink_;
};
