#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "app/process_resources.h"
#include "app/session_resources.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/local_address.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/window_messages.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

namespace lifecycle_test {

// A loopback port nothing listens on (the discard service's, unused on test machines).
constexpr int kClosedPort = 9;

// How long, in real time, a test waits for something the runtime's threads do.
constexpr auto kRealBound = std::chrono::seconds(20);

// The same bound for a wait on the program's own objects at real time: a loaded machine gets
// room, and a wait that never ends still fails by its own line, well within the test's time-out.
constexpr std::uint32_t kThreadWorkBoundMs = TAVIX_TEST_TIMEOUT_MS / 2;

// A list of texts that threads append to and the test waits on.
class Recorder {
 public:
  void add(std::string entry) {
    {
      std::lock_guard guard(lock_);
      entries_.push_back(std::move(entry));
    }
    changed_.notify_all();
  }

  std::vector<std::string> entries() const {
    std::lock_guard guard(lock_);
    return entries_;
  }

  // Waits (bounded) until the entry has been added `times` times.
  bool waitFor(const std::string& entry, std::size_t times = 1) const {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, kRealBound, [&] { return count(entry) >= times; });
  }

  std::size_t countOf(const std::string& entry) const {
    std::lock_guard guard(lock_);
    return count(entry);
  }

 private:
  std::size_t count(const std::string& entry) const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e == entry ? 1 : 0;
    return n;
  }

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<std::string> entries_;
};

// The main window as the worker threads see it: every call is written down; drawing
// releases the picture slot as the real window does.
class FakeMainWindow final : public tavix::app::MainWindowPort {
 public:
  void DrawVideoFrame() override {
    calls.add("DrawVideoFrame");
    if (g_lpApp->f_StreamAlive) tavix::platform::setEvent(tavix::CopyHandleMember(g_lpApp->h_FinishShowImageJobEvent));
  }
  BOOL SetStatusText(const std::string& text) override {
    calls.add("SetStatusText " + text);
    return 1;
  }
  void ChangeItemPositionForDeviceModified() override { calls.add("ChangeItemPositionForDeviceModified"); }
  void LayoutPanelControls() override { calls.add("LayoutPanelControls"); }
  void Repaint(bool erase) override { calls.add(erase ? "Repaint erase" : "Repaint"); }
  void SetAlarmChannelText(const std::string& text) override { calls.add("SetAlarmChannelText " + text); }
  void ShowStreamLost() override { calls.add("ShowStreamLost"); }
  void SetPtzControlKeyImage(int imageIndex) override {
    calls.add("SetPtzControlKeyImage " + std::to_string(imageIndex));
  }
  void SetStateByFlag(DWORD mask, int imageIndex) override {
    calls.add("SetStateByFlag " + std::to_string(mask) + " " + std::to_string(imageIndex));
  }
  void SelectChannel(BYTE channel) override { calls.add("SelectChannel " + std::to_string(channel)); }
  void SetCurrentChannel(BYTE channel) override { calls.add("SetCurrentChannel " + std::to_string(channel)); }
  void LayoutChannelBar() override { calls.add("LayoutChannelBar"); }
  void ShowCameraState(BYTE cameraState) override { calls.add("ShowCameraState " + std::to_string(cameraState)); }
  void ApplyViewModeSkin(BYTE viewMode) override { calls.add("ApplyViewModeSkin " + std::to_string(viewMode)); }

  Recorder calls;
};

// The main window's message queue: every posted message as "msg wParam lParam" (msg as
// an offset from WM_USER).
class RecordingSink final : public tavix::platform::MessageSink {
 public:
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    messages.add(entry(msg, wParam, lParam));
    std::lock_guard guard(lock_);
    raw_.push_back({msg, wParam, lParam});
  }
  static std::string entry(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    return "WM_USER+" + std::to_string(msg - tavix::platform::kWmUser) + " " + std::to_string(wParam) + " " +
           std::to_string(lParam);
  }
  struct Message {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  std::vector<Message> raw() const {
    std::lock_guard guard(lock_);
    return raw_;
  }

  Recorder messages;

 private:
  mutable std::mutex lock_;
  std::vector<Message> raw_;
};

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a test in its own program folder at real time, recording the message boxes; a test
// compresses only the wait it means to run out, after its set-up. Whatever shared state the
// test leaves is released the way the program's exit releases it.
class LifecycleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("tavix-lifecycle-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    savedFolder_ = tavix::platform::programFolder();
    tavix::platform::setProgramFolder(folder);
    tavix::platform::setMessageBoxSink([this](std::string_view text) { boxes.add(std::string(text)); });
    // Whatever a test starts talks to loopback only: a closed port unless the test
    // points the settings at the simulator.
    std::ofstream(folder / "Setting.ini", std::ios::binary)
        << "[Lumora]\r\nServer Name=127.0.0.1\r\nServerPort=" << kClosedPort << "\r\n";
    // Where loopback is the only interface, the start-up would look this machine's own name up
    // through the system resolver to find its address.
    tavix::platform::setLocalIpv4("127.0.0.1");
  }

  void TearDown() override {
    if (g_lpApp) {
      ExitLoginResource();
      ExitProcessResource();
      // As at the program's exit: a rebuild that was under way when the first teardown
      // ran has built a session by the time the process threads are gone.
      ExitLoginResource();
      FreeSystemBuffer();
      CloseSemaphores();
      delete g_lpApp;
      g_lpApp = nullptr;
    }
    if (window_) tavix::platform::unregisterWindow(window_);
    CloseTraceLog();
    tavix::platform::SetWorkerStartFilter(nullptr);
    tavix::app::SetBufferAllocationFailureFrom(-1);
    tavix::platform::setProcessRunner(nullptr);
    tavix::platform::setTimeScale(1.0);
    tavix::platform::setMessageBoxSink(nullptr);
    tavix::platform::setLocalIpv4("");
    tavix::platform::setProgramFolder(savedFolder_);
    std::filesystem::remove_all(folder);
  }

  void CopyShippedCtrlFile() const {
    std::filesystem::copy_file(std::filesystem::path(TAVIX_BIN_DIR) / "CtrlFile.ini", folder / "CtrlFile.ini");
  }

  // The shared state with its buffers, ring semaphores and trace.log, as start-up leaves
  // it before the login.
  void Prepare() {
    InitKernelObject();
    ASSERT_NE(g_lpApp, nullptr);
    ASSERT_EQ(AllocateSystemBuffer(), 1);
    InitialSemaphore();
    g_lpApp->CSettingINI.ReadSetting(g_lpApp->b_TurboRepeatStep);
    InitTraceLog(300, g_lpApp->CSettingINI.m_strProgramPath);
  }

  // Makes `mainWindow` and `sink` the main window that the threads reach.
  void AttachMainWindow() {
    window_ = tavix::platform::registerWindow(sink);
    g_lpApp->h_MainDialogHandle = window_;
    g_lpApp->lp_MainDialog = &mainWindow;
  }

  std::string TraceLog() const { return readText(folder / "trace.log"); }
  bool BoxShown(unsigned id) const { return boxes.countOf(std::string(tavix::res::LoadStringText(id))) > 0; }

  std::filesystem::path folder;
  Recorder boxes;
  FakeMainWindow mainWindow;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();

 private:
  std::filesystem::path savedFolder_;
  tavix::platform::WindowHandle window_ = 0;
};

}  // namespace lifecycle_test
