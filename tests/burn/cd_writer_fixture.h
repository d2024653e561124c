/*
 * Shared setup for the CCDWriter tests. It builds a program folder whose registry.ini names the
 * engine folder, a message-box sink that collects every text under a mutex, and a 1000-byte backup
 * file. ProgressLog is a process-wide recorder: its static Record can be handed to the writer as a
 * progress function, and it can set the writer's cancel flag when a chosen percent is reported.
 * SetUp and TearDown both reset the global progress state and the Append Player setting so that no
 * test sees another's.
 */
#pragma once

#include <dlfcn.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "burn/cd_writer.h"
#include "engine_folder_fixture.h"
#include "platform/message_box.h"

namespace tavix::burn::test {

// What the writer's progress function received; one writer at a time.
struct ProgressLog {
  std::mutex lock;
  std::vector<std::pair<int, int>> steps;
  CCDWriter* cancelTarget = nullptr;
  int cancelAtPercent = -1;  // (1, this) sets the writer's cancel flag

  static ProgressLog& instance() {
    static ProgressLog log;
    return log;
  }
  // Runs on whatever thread reports progress, so it takes the lock. When it receives code 1 with a
  // value equal to cancelAtPercent and a target is set, it cancels that writer from inside its own
  // burn.
  static void Record(int code, int value) {
    ProgressLog& log = instance();
    std::lock_guard guard(log.lock);
    log.steps.emplace_back(code, value);
    if (code == 1 && value == log.cancelAtPercent && log.cancelTarget != nullptr) log.cancelTarget->m_bCancel = 1;
  }
  std::vector<std::pair<int, int>> Steps() {
    std::lock_guard guard(lock);
    return steps;
  }
  void Reset() {
    std::lock_guard guard(lock);
    steps.clear();
    cancelTarget = nullptr;
    cancelAtPercent = -1;
  }
};

// A program folder with registry.ini naming the engine folder, a writer, a recording message box
// and a backup file "cam1.dvr" in a folder of its own.
class CdWriterFixture : public EngineFolderTest {
 protected:
  void SetUp() override {
    EngineFolderTest::SetUp();
    SetRegistry(kSharedKey, kSharedValue, engineFolder_.string());
    // Message boxes may be shown from the writer's worker thread, hence the lock around the list.
    platform::setMessageBoxSink([this](std::string_view text) {
      std::lock_guard guard(messageLock_);
      messages_.emplace_back(text);
    });
    ProgressLog::instance().Reset();
    // f_WriteCdAppendPlayer is global, so it is reset here to keep one test's Append Player choice
    // from reaching the next.
    f_WriteCdAppendPlayer = 0;
    std::filesystem::create_directories(root_ / "rec");
    backup_ = root_ / "rec" / "cam1.dvr";
    WriteFile(backup_, 1000, 'b');
  }
  void TearDown() override {
    // The writer is destroyed first, while the message sink and the progress pointer still point
    // at live recorders.
    writer_.reset();
    platform::setMessageBoxSink({});
    g_pfnCDWriteProgress = nullptr;
    f_WriteCdAppendPlayer = 0;
    ProgressLog::instance().Reset();
    EngineFolderTest::TearDown();
  }

  static void WriteFile(const std::filesystem::path& path, std::size_t size, char fill) {
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
  }

  std::vector<std::string> Messages() {
    std::lock_guard guard(messageLock_);
    return messages_;
  }
  void ClearMessages() {
    std::lock_guard guard(messageLock_);
    messages_.clear();
  }
  // The installer that Append Player burns, read from the program folder.
  std::filesystem::path Installer() const { return programFolder_ / "Videoplayer_setup.exe"; }

  std::unique_ptr<CCDWriter> writer_ = std::make_unique<CCDWriter>();
  std::filesystem::path backup_;

 private:
  std::mutex messageLock_;
  std::vector<std::string> messages_;
};

}  // namespace tavix::burn::test
