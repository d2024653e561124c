#include "app/process_threads.h"

#include <cstdint>
#include <mutex>

#include "app/kernel_object.h"
#include "app/session_resources.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "platform/clock.h"
#include "settings/trace_log.h"

using tavix::app::SessionResourceMutex;
using tavix::CopyHandleMember;
using tavix::kThreadStoppedExitCode;

using namespace tavix::platform;

namespace {

// Each rebuild request has a number and each answer names the newest request it served,
// so an answer that comes after its asker gave up is never taken for a later request's.
struct RebuildRecord {
  std::mutex lock;
  std::uint64_t asked = 0;
  std::uint64_t served = 0;
  bool built = false;
};

RebuildRecord& rebuildRecord() {
  static RebuildRecord record;
  return record;
}

// Waits for the notify event; false when the thread is to end.
bool waitForRequest(const HANDLE& notify) {
  for (;;) {
    const int result = waitOne(notify, kInfinite);
    if (result == 0) return true;
    if (result == kWaitStopped || result == kWaitFailed) return false;
  }
}

}  // namespace

DWORD Process_Terminate_Thread(void*) {
  KernelObject& app = *g_lpApp;
  const HANDLE notify = CopyHandleMember(app.h_Process_Notify_TerminateEvent);
  const HANDLE reply = CopyHandleMember(app.h_Process_Reply_TerminateEvent);
  while (waitForRequest(notify)) {
    app.f_StreamAlive = 0;
    app.dw_LifeTime = -1;
    setEvent(CopyHandleMember(app.h_EndofShowImageEvent));
    setEvent(CopyHandleMember(app.h_EndofGetJpegImageEvent));
    setEvent(CopyHandleMember(app.h_EndofTimerEvent));
    {
      std::lock_guard guard(SessionResourceMutex());
      ExitLoginResource();
      CloseSemaphores();
    }
    setEvent(reply);
  }
  return kThreadStoppedExitCode;
}

DWORD Process_Init_Thread(void*) {
  KernelObject& app = *g_lpApp;
  const HANDLE notify = CopyHandleMember(app.h_Process_Notify_InitEvent);
  const HANDLE reply = CopyHandleMember(app.h_Process_Reply_InitEvent);
  const HANDLE resetStream = CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent);
  RebuildRecord& record = rebuildRecord();
  while (waitForRequest(notify)) {
    std::uint64_t serving = 0;
    {
      std::lock_guard guard(record.lock);
      serving = record.asked;
    }
    bool built = false;
    {
      // A teardown that was asked for meanwhile comes after the whole rebuild.
      std::lock_guard guard(SessionResourceMutex());
      // A session still standing (a connect that raced a lost stream) goes first, so
      // none of its threads is left behind.
      if (CopyHandleMember(app.h_StartToGetJpegImageEvent) || CopyHandleMember(app.h_ConnectionThread)) {
        ExitLoginResource();
        CloseSemaphores();
      }
      // Only now no thread of an old session uses the ring indices any more.
      app.w_SocketWriteIndex = 0;
      app.w_SocketReadIndex = 0;
      app.w_TesselMp4DecodeIndex = 0;
      app.w_ImageWriteIndex = 0;
      built = InitialSemaphore() && InitLoginResource();
      if (built) {
        resetEvent(resetStream);
        resetEvent(CopyHandleMember(app.h_EndofShowImageEvent));
      } else {
        // Reported, not passed off as a session; what was built goes, so the next
        // rebuild starts from nothing.
        WriteTraceLog("InitLoginResource failed");
        ExitLoginResource();
        CloseSemaphores();
      }
    }
    {
      std::lock_guard guard(record.lock);
      record.served = serving;
      record.built = built;
    }
    setEvent(reply);
  }
  return kThreadStoppedExitCode;
}

namespace tavix::app {

bool SessionRebuildSucceeded() {
  RebuildRecord& record = rebuildRecord();
  std::lock_guard guard(record.lock);
  return record.built;
}

std::uint64_t RequestSessionRebuild() {
  RebuildRecord& record = rebuildRecord();
  std::uint64_t number = 0;
  {
    std::lock_guard guard(record.lock);
    number = ++record.asked;
  }
  setEvent(CopyHandleMember(g_lpApp->h_Process_Notify_InitEvent));
  return number;
}

RebuildAnswer WaitForSessionRebuild(std::uint64_t number, DWORD ms) {
  RebuildRecord& record = rebuildRecord();
  const HANDLE reply = CopyHandleMember(g_lpApp->h_Process_Reply_InitEvent);
  const std::uint64_t deadline = steadyMs() + ms;
  for (;;) {
    {
      std::lock_guard guard(record.lock);
      if (record.served >= number) return record.built ? RebuildAnswer::Built : RebuildAnswer::Failed;
    }
    const std::uint64_t now = steadyMs();
    if (now >= deadline) return RebuildAnswer::NoAnswer;
    const int result = waitOne(reply, static_cast<DWORD>(deadline - now));
    if (result == kWaitStopped) return RebuildAnswer::Stopped;
    if (result == kWaitFailed) return RebuildAnswer::NoAnswer;
  }
}

BOOL DisconnectSession() {
  KernelObject& app = *g_lpApp;
  setEvent(CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent));
  setEvent(CopyHandleMember(app.h_Process_Notify_TerminateEvent));
  return waitOne(CopyHandleMember(app.h_Process_Reply_TerminateEvent), 10000) == 0 ? 1 : 0;
}

}  // namespace tavix::app
