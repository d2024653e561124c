/*
 * Builds a recorder test world and takes it down again. SetUp makes a fresh temp program folder
 * and swaps a new KernelObject into the global g_lpApp. It then readies the frame ring and the
 * alarm, user and schedule recorders, opens a trace log, sets a session id and registers a window
 * whose sink keeps posted messages. Feed hands frames to the recorders as the stream would.
 * TearDown ends the recorder threads, closes everything and restores the previous global.
 */
#include "app/recorder_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <thread>

#include "app/frame_dispatch.h"
#include "app/record_status.h"
#include "app/session_globals.h"
#include "platform/folders.h"
#include "settings/system_config.h"
#include "settings/trace_log.h"

namespace tp = tavix::platform;

// Checks done first, so a true result comes even with ms = 0; otherwise it polls every millisecond
// until the deadline passes.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RecorderMessageSink::post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // Recorder threads post while the test reads, so both sides take the lock.
  std::lock_guard guard(lock_);
  messages_.push_back({msg, wParam, lParam});
}

std::vector<RecorderMessageSink::Message> RecorderMessageSink::messages() {
  std::lock_guard guard(lock_);
  // Returns a copy, so the caller reads without holding the lock.
  return messages_;
}

void RecorderFixture::SetUp() {
  // mkdtemp fills in the X's in place, leaving the made folder's name in pattern.
  char pattern[] = "/tmp/tavix-record-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  tp::setProgramFolder(dir_);
  app_ = std::make_unique<KernelObject>();
  // Restored in TearDown, so later tests see the global they had before.
  savedApp_ = g_lpApp;
  g_lpApp = app_.get();
  app_->h_EndofGetJpegImageEvent = tp::createEvent(true, false);
  // Each allocation and resource must answer 1; buffers are allocated before resources are
  // created.
  ASSERT_EQ(app_->C_FrameRing.Allocate(), 1);
  ASSERT_EQ(app_->C_AlarmRecord.AllocateBuffer(), 1);
  ASSERT_EQ(app_->C_UserRecord.AllocateBuffer(), 1);
  ASSERT_EQ(app_->C_SchRecord.AllocateBuffer(), 1);
  ASSERT_EQ(app_->C_AlarmRecord.CreateResource(), 1);
  ASSERT_EQ(app_->C_UserRecord.CreateResource(), 1);
  ASSERT_EQ(app_->C_SchRecord.CreateResource(), 1);
  app_->CSettingINI.m_strServerName = "192.168.1.10";
  app_->CSettingINI.m_strUserName = "mopel";
  InitTraceLog(300, dir_.string() + "/");
  g_szSessionID = "AbCd1234";
  sink_ = std::make_shared<RecorderMessageSink>();
  app_->h_MainDialogHandle = tp::registerWindow(sink_);
}

void RecorderFixture::TearDown() {
  // When SetUp stopped before app_ was made, there is nothing to undo.
  if (!app_) return;
  tp::setEvent(app_->h_EndofGetJpegImageEvent);
  app_->C_AlarmRecord.EndThread();
  app_->C_UserRecord.EndThread();
  app_->C_SchRecord.EndThread();
  // What the alarm recorder handed the list's writer is told before trace.log closes.
  g_AlarmDB.AlarmDB_EndWriter();
  app_->C_AlarmRecord.CloseResource();
  app_->C_UserRecord.CloseResource();
  app_->C_SchRecord.CloseResource();
  app_->C_UserRecord.m_File.Close();
  app_->C_AlarmRecord.m_File.Close();
  tp::unregisterWindow(app_->h_MainDialogHandle);
  CloseTraceLog();
  // The global is restored before app_ is freed, so it never points at a freed object.
  g_lpApp = savedApp_;
  app_.reset();
  std::filesystem::remove_all(dir_);
}

bool RecorderFixture::Feed(std::span<const BYTE> bytes, DWORD timeStamp, bool noPicture) {
  KernelObject& app = *app_;
  // A ring lock that stays taken fails the test instead of holding it up: each lock must
  // come free within 5 s before the hand-over, which waits without a time-out, runs.
  for (const HANDLE* lock : {&app.C_AlarmRecord.m_hRingLock, &app.C_UserRecord.m_hRingLock, &app.C_SchRecord.m_hRingLock}) {
    // Each lock is only probed: taken and released at once, so the dispatch below can take it.
    if (tp::waitOne(*lock, 5000) != 0) return false;
    tp::releaseSemaphore(*lock);
  }
  app.w_ImageWidth = 640;
  app.w_ImageHeight = 480;
  app.CSettingINI.m_bSelectedChannel = 1;
  return DispatchFrameToRecorders(bytes.data(), static_cast<DWORD>(bytes.size()), timeStamp, 3, 0, 0, noPicture) == 1;
}

std::vector<BYTE> RecorderFixture::FrameBytes(int n, std::size_t size) {
  std::vector<BYTE> bytes(size);
  // Byte i is n*7 + i truncated to a byte; for n = 1, byte 5 is 12. The first two bytes are then
  // replaced with the JPEG start marker.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(n * 7 + i);
  bytes[0] = 0xFF;
  bytes[1] = 0xD8;
  return bytes;
}

std::vector<std::filesystem::path> RecorderFixture::RecordFiles() const {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().extension() == ".lmr") files.push_back(e.path());
  // directory_iterator gives no set order, so the files are sorted by name.
  std::sort(files.begin(), files.end());
  return files;
}

void RecorderFixture::RemoveTraceLogAndRecordFiles() const {
  std::filesystem::remove(dir_ / "trace.log");
  for (const auto& file : RecordFiles()) std::filesystem::remove(file);
}
