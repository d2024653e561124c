/*
 * Counts a session's life time on its own thread, one tick per second after the timer event. Once
 * the device-given limit is used up, it asks the stream thread to reset and shows the status text.
 * It then posts a close request to the main window.
 */
#include "app/session_lifetime_thread.h"

#include "app/kernel_object.h"
#include "app/window_boundary.h"
#include "app/worker_threads.h"
#include "platform/thread.h"

using tavix::app::MainWindowPort;
using tavix::CopyHandleMember;
using tavix::kThreadStoppedExitCode;
using tavix::app::kLifeTimeUpText;
using tavix::app::LifeTimeUsedUp;

using namespace tavix::platform;

namespace tavix::app {

// With 5 minutes the limit is 300, so the count breaks at its 300th second.
bool LifeTimeUsedUp(DWORD seconds, int lifeTimeMinutes) {
  return seconds >= static_cast<DWORD>(lifeTimeMinutes) * 60u;
}

}  // namespace tavix::app

DWORD SessionLifetimeThread(void*) {
  KernelObject& app = *g_lpApp;
  const HANDLE timer = CopyHandleMember(app.h_TimerEvent);
  const HANDLE endOfTimer = CopyHandleMember(app.h_EndofTimerEvent);
  const HANDLE resetStream = CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent);
  const HANDLE streamReset = CopyHandleMember(app.h_FeedBackForNotifyResetEvent);

  // Cleared before the wait, so a reader sees 0 until the count begins.
  app.dw_LifeTimeSeconds = 0;
  if (waitOne(timer, kInfinite) == kWaitStopped || !sleepMs(1000)) return kThreadStoppedExitCode;
  // A limit of -1 ends the thread without counting.
  if (app.dw_LifeTime == -1) return 0;

  app.dw_LifeTimeSeconds = 1;
  for (;;) {
    // A result of 0 means h_EndofTimerEvent was set; any other result that is not a stop, such as
    // the 1 s timeout, counts one second.
    const int result = waitOne(endOfTimer, 1000);
    if (result == 0) return 0;
    if (result == kWaitStopped) return kThreadStoppedExitCode;
    ++app.dw_LifeTimeSeconds;
    if (LifeTimeUsedUp(app.dw_LifeTimeSeconds, app.dw_LifeTime)) break;
  }

  setEvent(resetStream);
  // A timeout after 5 s still goes on to the close.
  if (waitOne(streamReset, 5000) == kWaitStopped) return kThreadStoppedExitCode;
  if (MainWindowPort* window = app.lp_MainDialog) window->SetStatusText(kLifeTimeUpText);
  if (!sleepMs(1000)) return kThreadStoppedExitCode;
  postMessage(app.h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
  return 0;
}
