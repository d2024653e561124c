#include "app/kernel_request_bus.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/relogin_thread.h"
#include "app/window_boundary.h"
#include "app/worker_threads.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

using tavix::app::kPlayerPathMax;
using tavix::app::kPlayerProgramName;
using tavix::app::MainWindowPort;
using tavix::app::StartReLoginThread;
using tavix::CopyHandleMember;
using tavix::kThreadStoppedExitCode;
using tavix::StoreHandleMember;

using namespace tavix::platform;

namespace {

bool takeBusLock(KernelObject& app) { return waitOne(app.h_KernelMessageLockSemaphore, kInfinite) == 0; }

// Whether the kernel thread goes on serving after a request.
enum class After { Continue, EndThread };

After onStreamLost(KernelObject& app) {
  // Nothing is received any more; the user is told at once, not after the teardown.
  app.f_StreamReceiving = 0;
  if (MainWindowPort* window = app.lp_MainDialog) window->ShowStreamLost();
  // A manual recording goes on: the re-login resumes it.
  app.C_AlarmRecord.ExitRecord();
  app.C_SchRecord.StopRecord();
  WriteTraceLog("case Get_Image_TimeOut_Message");
  setEvent(CopyHandleMember(app.h_Process_Notify_TerminateEvent));
  waitOne(CopyHandleMember(app.h_Process_Reply_TerminateEvent), 10000);
  if (MainWindowPort* window = app.lp_MainDialog) window->SetStateByFlag(1, 1);
  // A re-login that cannot start is reported; the bus stays open either way.
  if (!StartReLoginThread()) WriteTraceLog("ReLoginThread could not be started");
  return After::Continue;
}

After onShowImage(KernelObject& app) {
  if (MainWindowPort* window = app.lp_MainDialog) window->DrawVideoFrame();
  return After::Continue;
}

// Loads the alarm sound and gives it fresh buffer-done and stop events; the player
// thread is started by the main window.
After onPlayAlarmAudio(KernelObject& app) {
  setEvent(CopyHandleMember(app.h_StopAlarmAudioEvent));
  if (!app.C_AlarmSound.LoadWave(app.CSettingINI.m_strTriggerWavPath.get())) {
    showMessageBox(tavix::res::LoadStringText(4096));
    return After::Continue;
  }
  HANDLE bufferDone = createEvent(false, false);
  StoreHandleMember(app.h_WaveBufferDoneEvent, bufferDone);
  StoreHandleMember(app.h_StopAlarmAudioEvent, createEvent(false, false));
  app.C_AlarmSound.SetBufferDoneEvent(std::move(bufferDone));
  return After::Continue;
}

After onExit(KernelObject&) { return After::EndThread; }

After onExecutePlayer(KernelObject& app) {
  const auto* text = reinterpret_cast<const char*>(app.dw_KernelMessageParam1);
  const std::size_t length = text ? strnlen(text, kPlayerPathMax + 1) : 0;
  const bool started = text && length <= kPlayerPathMax &&
                       startProcess(app.CSettingINI.m_strProgramPath + std::string(kPlayerProgramName),
                                    {std::string(text, length), "CONVERT=0"});
  if (!started) showMessageBox(tavix::res::LoadStringText(4108));
  return After::Continue;
}

After nothing(KernelObject&) { return After::Continue; }

struct KernelRequest {
  DWORD code;
  After (*serve)(KernelObject&);
};

// Codes missing here (3, and every code above 7) are served by doing nothing. Request 5
// stops the alarm sound only under a pending flag that nothing sets, so it does nothing.
constexpr KernelRequest kKernelRequestTable[] = {
    {Get_Image_TimeOut_Message, onStreamLost},
    {Show_Image_Message, onShowImage},
    {Play_Alarm_Audio_Message, onPlayAlarmAudio},
    {Stop_Alarm_Audio_Message, nothing},
    {Exit_Kernel_Message, onExit},
    {Execute_Player_Message, onExecutePlayer},
};

After serve(KernelObject& app, DWORD code) {
  for (const auto& request : kKernelRequestTable) {
    if (request.code == code) return request.serve(app);
  }
  return After::Continue;
}

}  // namespace

namespace tavix::app {

bool PostKernelRequest(DWORD code) {
  KernelObject& app = *g_lpApp;
  if (!takeBusLock(app)) return false;
  app.dw_KernelMessage = code;
  releaseSemaphore(app.h_KernelMessageSemaphore, 1);
  return true;
}

bool PostKernelRequest(DWORD code, std::uintptr_t param1, std::uintptr_t param2) {
  KernelObject& app = *g_lpApp;
  if (!takeBusLock(app)) return false;
  app.dw_KernelMessage = code;
  app.dw_KernelMessageParam1 = param1;
  app.dw_KernelMessageParam2 = param2;
  releaseSemaphore(app.h_KernelMessageSemaphore, 1);
  return true;
}

bool PostPlayerRequest(std::string path) {
  // Written only while holding the bus's lock, which the kernel thread gives back once it
  // has served the request, so no later request replaces the text while it is read.
  static std::string pending;
  KernelObject& app = *g_lpApp;
  if (!takeBusLock(app)) return false;
  pending = std::move(path);
  app.dw_KernelMessage = Execute_Player_Message;
  app.dw_KernelMessageParam1 = reinterpret_cast<std::uintptr_t>(pending.c_str());
  app.dw_KernelMessageParam2 = 0;
  releaseSemaphore(app.h_KernelMessageSemaphore, 1);
  return true;
}

}  // namespace tavix::app

DWORD Process_KernelMessageThread(void*) {
  KernelObject& app = *g_lpApp;
  const HANDLE doorbell = CopyHandleMember(app.h_KernelMessageSemaphore);
  const HANDLE lock = CopyHandleMember(app.h_KernelMessageLockSemaphore);
  for (;;) {
    const int result = waitOne(doorbell, kInfinite);
    if (result == kWaitStopped || result == kWaitFailed) return kThreadStoppedExitCode;
    if (result != 0) continue;
    if (serve(app, app.dw_KernelMessage) == After::EndThread) return 0;
    releaseSemaphore(lock);
  }
}
