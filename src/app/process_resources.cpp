#include "app/process_resources.h"

#include "app/ctrl_file_devices.h"
#include "app/kernel_object.h"
#include "app/kernel_request_bus.h"
#include "app/player_link.h"
#include "app/process_threads.h"
#include "app/relogin_thread.h"
#include "app/worker_threads.h"

using tavix::app::EndReLoginThread;
using tavix::app::FreeCtrlFileDevices;
using tavix::CloseHandleMember;
using tavix::CopyHandleMember;
using tavix::EndThreadMember;
using tavix::StoreHandleMember;

using namespace tavix::platform;
using tavix::CreateEventMember;
using tavix::StartThreadMember;
using tavix::app::kExitBusLockWaitMs;

namespace {

// Asks the kernel thread to end through the bus. The wait for the lock is bounded so
// close never hangs on a request that does not finish; ending the thread afterwards
// stops it either way.
void postExitRequest(KernelObject& app) {
  if (waitOne(CopyHandleMember(app.h_KernelMessageLockSemaphore), kExitBusLockWaitMs) != 0) return;
  app.dw_KernelMessage = Exit_Kernel_Message;
  releaseSemaphore(CopyHandleMember(app.h_KernelMessageSemaphore));
}

}  // namespace

BOOL InitProcessResource() {
  KernelObject& app = *g_lpApp;
  StoreHandleMember(app.h_KernelMessageSemaphore, createSemaphore(0, 1));
  StoreHandleMember(app.h_KernelMessageLockSemaphore, createSemaphore(1, 1));

  HANDLE* const events[] = {&app.h_Process_Notify_TerminateEvent,
                            &app.h_Process_Reply_TerminateEvent,
                            &app.h_Process_Notify_InitEvent,
                            &app.h_Process_Reply_InitEvent,
                            &app.h_NotifyGetJPEGImageThreadResetEvent,
                            &app.h_FeedBackForNotifyResetEvent,
                            &app.h_ScheduleRecordEvent};
  for (HANDLE* event : events) {
    if (!CreateEventMember(*event)) return 0;
  }

  if (!StartThreadMember(app.h_Process_Terminate_Thread, app.dw_Process_Terminate_ThreadId, "Process_Terminate_Thread",
                         Process_Terminate_Thread) ||
      !StartThreadMember(app.h_Process_Init_Thread, app.dw_Process_Init_ThreadId, "Process_Init_Thread",
                         Process_Init_Thread) ||
      !StartThreadMember(app.h_Process_KernelMessageThread, app.dw_Process_KernelMessageThreadId,
                         "Process_KernelMessageThread", Process_KernelMessageThread)) {
    return 0;
  }
  return 1;
}

BOOL ExitProcessResource() {
  KernelObject& app = *g_lpApp;
  app.C_MultimediaTimer.Stop();
  postExitRequest(app);
  FreeCtrlFileDevices();

  EndThreadMember(app.h_UpgradeFirmwareThread, 10);
  EndThreadMember(app.h_Process_KernelMessageThread, 20);
  EndThreadMember(app.h_LoginThread, 30);
  EndReLoginThread(30);
  // The teardown and rebuild threads use the process events below, so they end first.
  EndThreadMember(app.h_Process_Init_Thread, 500);
  EndThreadMember(app.h_Process_Terminate_Thread, 500);

  CloseHandleMember(app.h_ConnectFinishEvent);
  CloseHandleMember(app.h_Process_Notify_TerminateEvent);
  CloseHandleMember(app.h_Process_Reply_TerminateEvent);
  CloseHandleMember(app.h_Process_Notify_InitEvent);
  CloseHandleMember(app.h_Process_Reply_InitEvent);
  CloseHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent);
  CloseHandleMember(app.h_FeedBackForNotifyResetEvent);
  CloseHandleMember(app.h_ScheduleRecordEvent);
  CloseHandleMember(app.h_KernelMessageSemaphore);
  CloseHandleMember(app.h_KernelMessageLockSemaphore);

  // The player's link ends with the program: its socket, thread and lock file go.
  tavix::app::DropPlayerLink(app.st_PlayerLink);
  return 1;
}
