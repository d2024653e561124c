#include "app/process_threads.h"

#include <atomic>

#include "app/kernel_object.h"
#include "app/session_resources.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "settings/trace_log.h"

using namespace tavix::platform;

namespace {

std::atomic<bool> gSessionRebuilt{false};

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
  while (waitForRequest(notify)) {
    app.w_SocketWriteIndex = 0;
    app.w_SocketReadIndex = 0;
    app.w_TesselMp4DecodeIndex = 0;
    app.w_ImageWriteIndex = 0;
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
    gSessionRebuilt = built;
    setEvent(reply);
  }
  return kThreadStoppedExitCode;
}

bool SessionRebuildSucceeded() { return gSessionRebuilt; }

BOOL DisconnectSession() {
  KernelObject& app = *g_lpApp;
  setEvent(CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent));
  setEvent(CopyHandleMember(app.h_Process_Notify_TerminateEvent));
  return waitOne(CopyHandleMember(app.h_Process_Reply_TerminateEvent), 10000) == 0 ? 1 : 0;
}
