#include "app/tavix_app.h"

#include <string>
#include <string_view>

#include "app/device_identity.h"
#include "app/display_scale.h"
#include "app/frame_dispatch.h"
#include "app/kernel_object.h"
#include "app/process_resources.h"
#include "app/session_globals.h"
#include "app/session_resources.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "platform/local_address.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "settings/system_config.h"
#include "settings/trace_log.h"
#include "stream/stream_hooks.h"

using tavix::app::InstallRecorderStreamHooks;
using tavix::app::kLoginDialogOk;
using tavix::app::LoginDialogFields;
using tavix::app::MainWindowEnd;
using tavix::app::PrepareLoginState;
using tavix::CopyHandleMember;
using tavix::stream::streamHooks;
using tavix::stream::StreamHooks;

namespace {

constexpr int kTraceLogMaxLines = 300;
constexpr WORD kLanguageIdEnglishUs = 1033;
constexpr const char* kLoginBitRate = "1200";
constexpr const char* kThreadsNotStartedText =
    "Tavix could not start the threads it needs after the login (the system allows no more). It closes now.";

bool isLoggedIn(WORD result) { return result == 30 || result == 20 || result == 10 || result == 0; }

}  // namespace

BOOL CTavixApp::InitInstance() {
  LocalIpAddress = tavix::platform::localIpv4();

  if (!InitKernelObject()) return 0;
  KernelObject& app = *g_lpApp;
  // The stream threads hand their frames to the recorders through these.
  InstallRecorderStreamHooks(streamHooks());
  app.w_LanguageId = kLanguageIdEnglishUs;
  app.f_HasMmx = HasMmx();
  SetDisplayScale();
  if (!AllocateSystemBuffer()) return 0;
  InitialSemaphore();
  app.CSettingINI.ReadSetting(app.b_TurboRepeatStep);
  InitTraceLog(kTraceLogMaxLines, app.CSettingINI.m_strProgramPath);
  // What the platform layer cannot return (a thread that ended by an exception, one slow to stop).
  tavix::platform::setDiagnosticSink([](const std::string& text) { WriteTraceLog(text); });
  app.C_DebugTrace.Open(app.CSettingINI.m_strProgramPath);

  // A main window that could not set itself up has closed in order; the user logs in again.
  for (;;) {
    do {
      const LoginDialogFields fields{app.CSettingINI.m_strServerName.get(), app.CSettingINI.m_strUserName.get(),
                                     std::to_string(app.CSettingINI.m_wWebPort.load()), kLoginBitRate};
      if (loginDialog_.Run(fields) != kLoginDialogOk) return 0;
    } while (app.w_LoginResult == 100);

    if (!InitProcessResource()) return failStartUp("InitProcessResource failed");
    if (!InitLoginResource()) return failStartUp("InitLoginResource failed");
    if (!isLoggedIn(app.w_LoginResult)) return 0;
    const MainWindowEnd end = mainWindow_.Run();
    if (end != MainWindowEnd::SetupFailed) return 0;
    if (!PrepareLoginState()) return 0;
  }
}

BOOL CTavixApp::failStartUp(std::string_view step) {
  WriteTraceLog(step);
  tavix::platform::showMessageBox(kThreadsNotStartedText);
  startFailed_ = true;
  return 0;
}

int CTavixApp::ExitInstance() {
  const int code = startFailed_ ? 1 : 0;
  if (!g_lpApp) return code;
  ExitLoginResource();
  // After the recorders that hand it records, and before trace.log closes on what it tells.
  g_AlarmDB.AlarmDB_EndWriter();
  ExitProcessResource();
  FreeSystemBuffer();
  CloseSemaphores();
  CloseTraceLog();
  // The hooks reach into the object that goes now.
  streamHooks() = StreamHooks{};
  delete g_lpApp;
  // Cleared so nothing reaches the deleted object.
  g_lpApp = nullptr;
  return code;
}

namespace tavix::app {

BOOL RunMainWindowClosePath() {
  KernelObject& app = *g_lpApp;
  app.C_AlarmRecord.ExitRecord();
  app.C_UserRecord.StopRecord();
  app.C_SchRecord.StopRecord();
  ExitLoginResource();
  ExitProcessResource();
  app.CSettingINI.WriteSettingNotingFailure(app.b_TurboRepeatStep);
  tavix::platform::setEvent(CopyHandleMember(app.h_EndofShowImageEvent));
  tavix::platform::sleepMs(100);
  return 1;
}

}  // namespace tavix::app
