/*
 * Runs the re-login on its own worker thread. Each attempt logs in and reads device information,
 * then asks Process_Init_Thread to rebuild the session; a failure at any step leads to pauses with
 * a growing back-off and a new attempt, until a rebuild succeeds or the thread is asked to stop.
 * Progress reaches the main window as WM_RELOGIN_STATUS posts. After success the thread resumes
 * user recording, pauses through a replaceable hook and signals the session start. One mutex
 * serialises starting and ending the thread.
 */
#include "app/relogin_thread.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/process_threads.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "app/session_resources.h"
#include "app/system_config_requests.h"
#include "app/tessel_send_command.h"
#include "app/window_boundary.h"
#include "app/worker_threads.h"
#include "net/byte_helpers.h"
#include "net/cgi_command_table.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "settings/trace_log.h"

using tavix::app::BuildSessionDeviceInfoQuery;
using tavix::app::kReloginStatusElapsed;
using tavix::app::kReloginStatusFailed;
using tavix::app::kReloginStatusLinked;
using tavix::app::kReloginStatusStart;
using tavix::app::kReloginStatusTooManyUsers;
using tavix::app::kReloginStatusUnlinked;
using tavix::app::kStartLoginText;
using tavix::app::LastSendFailureText;
using tavix::app::MainWindowPort;
using tavix::app::RebuildAnswer;
using tavix::app::ReLoginBackOffMs;
using tavix::app::RequestSessionRebuild;
using tavix::app::RetrGateOf;
using tavix::app::ReturnToKeptServerName;
using tavix::app::SettleLoginAddress;
using tavix::app::SignalSessionStart;
using tavix::app::TakeDeviceInfoReply;
using tavix::app::TakeLoginReply;
using tavix::app::WaitForSessionRebuild;
using tavix::app::WantsNewFrameHeader;
using tavix::CopyHandleMember;
using tavix::EndThreadMember;
using tavix::kThreadStoppedExitCode;
using tavix::net::BuildLoginQuery;
using tavix::net::kCgiGetdeviceinfo;
using tavix::net::kCgiLogin;
using tavix::net::kLoginReplyCapacity;
using tavix::net::SYSCFG_INF;
using tavix::platform::StartWorkerThread;
using tavix::ptz::SLAVE_KIND2;
using tavix::StoreHandleMember;

using namespace tavix::platform;

namespace {

// The CGI status of a busy device; it turns a failed login into kLoginBusy rather than
// kLoginFailed.
constexpr DWORD kBusyStatus = 202;
constexpr WORD kLoginFailed = 100;
constexpr WORD kLoginBusy = 102;
constexpr WORD kLoginOk = 30;
// Byte offset of the 32-bit capability word inside cfg_INF; it is copied with memcpy because that
// offset need not be aligned for a DWORD.
constexpr DWORD kCapabilityOffset = 20;

// Pauses of a failed attempt, in ms.
constexpr DWORD kBusyPauseMs = 20000;
constexpr DWORD kFailedPauseMs = 3000;
constexpr DWORD kBackOffStepMs = 3000;
constexpr std::uint64_t kAttemptsPerBackOffStep = 2000;
constexpr DWORD kBackOffMaxMs = 30000;
constexpr DWORD kRetryPauseMs = 2000;
constexpr DWORD kStartPauseMs = 2000;
// Bounds for the rebuild's answer and for the teardown that follows a rebuild that failed or did
// not answer.
constexpr DWORD kRebuildWaitMs = 5000;
constexpr DWORD kTeardownWaitMs = 10000;

// The channel a model can show: above `highest` (or 0 where `zeroInvalid`) it becomes
// `replacement`.
struct ChannelRange {
  std::string_view model;
  BYTE highest;
  bool zeroInvalid;
  BYTE replacement;
};
// For example, a K43R on channel 12 drops to 0, and a K47R on channel 0 or 3 becomes 1; a model
// not listed keeps its channel.
constexpr ChannelRange kChannelRanges[] = {
    {"K41R", 16, false, 0},
    {"K43R", 8, false, 0},
    {"K45R", 4, false, 0},
    {"K47R", 2, true, 1},
};

// This one test decides both whether SettleLoginAddress records a success and whether the attempt
// goes on to the device-information request.
bool loggedIn(WORD result) { return result == 30 || result == 20 || result == 10 || result == 0; }

// Serialises starting and ending the re-login thread: the kernel thread and the main
// window both start it.
std::mutex& reloginLock() {
  static std::mutex lock;
  return lock;
}

std::mutex& startPauseLock() {
  static std::mutex lock;
  return lock;
}

std::function<bool()>& startPause() {
  static std::function<bool()> pause;
  return pause;
}

bool pauseBeforeTheStart() {
  std::function<bool()> pause;
  {
    std::lock_guard guard(startPauseLock());
    pause = startPause();
  }
  // The hook is copied under the lock and called outside it, so a long pause never blocks
  // SetReLoginStartPause. Without a hook the 2000 ms sleep applies; false from either means the
  // thread is to stop.
  return pause ? pause() : sleepMs(kStartPauseMs);
}

void postStatus(const KernelObject& app, LONG status, std::uintptr_t wParam = 0) {
  // The status code travels in lParam and any extra value, such as elapsed seconds or the start
  // text's pointer, in wParam.
  postMessage(app.h_MainDialogHandle, WM_RELOGIN_STATUS, wParam, status);
}

void keepChannelInRange(KernelObject& app) {
  const std::string model = app.str_ProductID.get();
  const BYTE channel = app.CSettingINI.m_bSelectedChannel;
  for (const auto& range : kChannelRanges) {
    if (range.model == model && (channel > range.highest || (range.zeroInvalid && channel == 0))) {
      app.CSettingINI.m_bSelectedChannel = range.replacement;
    }
  }
}

// Which peripheral becomes current after a login, by model; -1 for none.
int currentPeripheral(const KernelObject& app) {
  const std::string model = app.str_ProductID.get();
  // DVR models use the selected channel only when multi-channel, else 0. On a K47R, channel
  // setting 1 maps to peripheral 0 and any other setting to 1.
  if (IsDvrModel(model)) return app.b_MultiChannel ? app.CSettingINI.m_bSelectedChannel.load() : 0;
  if (IsH6NFamily(model) || IsP20TModel(model)) return 0;
  if (IsK47RModel(model)) return app.CSettingINI.m_bSelectedChannel == 1 ? 0 : 1;
  return -1;
}

// Sends one request with the thread's reply buffer; 1 answered (the reply in `reply`).
int sendLoginRequest(BYTE command, const CCgiQuery& query, std::array<char, kLoginReplyCapacity>& reply, DWORD& length,
         CgiStatusRecord* status) {
  // Buffer and length are cleared before each send, so a short reply never carries bytes of the
  // previous one.
  reply.fill(0);
  length = 0;
  return TesselSendCommand(command, query.GetBuffer(), query.GetLength(), nullptr, 0, status,
                           status ? sizeof *status : 0, reply.data(), reply.size(), &length, CGI_TIMEOUT_LONG,
                           CGI_TIMEOUT_LONG, 0);
}

void takeLastMac(KernelObject& app) {
  BYTE mac[6] = {};
  // A MAC text that does not parse leaves the kept last-MAC settings as they were; otherwise its
  // last two bytes are stored.
  if (!ParseMacAddress(std::string(app.ch_MacAddress, sizeof app.ch_MacAddress), mac)) return;
  app.CSettingINI.m_wLastMac1 = mac[4];
  app.CSettingINI.m_wLastMac2 = mac[5];
}

void readCapability(KernelObject& app) {
  // Only DVR models whose firmware does not compare as 2 against "1035" read the capability. A
  // config read that fails leaves dw_Capability unchanged.
  if (!IsDvrModel(app.str_ProductID.get()) || CompareVersion("1035", app.str_FWVersion.get()) == 2) return;
  if (!GetSystemConfig(SYSCFG_INF, app.cfg_INF, sizeof app.cfg_INF)) return;
  DWORD capability = 0;
  std::memcpy(&capability, app.cfg_INF + kCapabilityOffset, sizeof capability);
  app.dw_Capability = capability;
}

enum class Attempt { Failed, LoggedIn, Stopped };

// One login and, when it is accepted, the device-information request; the answer of
// the latter stays in `reply`.
Attempt attemptLogin(KernelObject& app, std::array<char, kLoginReplyCapacity>& reply, DWORD& length) {
  CIniSettings& settings = app.CSettingINI;
  // The name the user logged in by is looked up again at every attempt, not only the first.
  ReturnToKeptServerName(settings);
  // Result and session id are reset first, so a failed attempt never leaves the previous session's
  // values in place.
  app.w_LoginResult = kLoginFailed;
  g_szSessionID = "";
  const CCgiQuery login = BuildLoginQuery(settings.m_strUserName.get(), settings.m_strPassword.get());

  CgiStatusRecord status;
  if (!sendLoginRequest(kCgiLogin, login, reply, length, &status)) {
    // A busy device gives kLoginBusy, which pauseAfterFailure answers with the longer 20 s wait
    // before the usual pauses.
    app.w_LoginResult = status.status == kBusyStatus ? kLoginBusy : kLoginFailed;
    WriteTraceLog("login failed");
    WriteTraceLog("login failure: " + LastSendFailureText());
  } else {
    WriteTraceLog("login success");
    app.w_LoginResult = kLoginOk;
    app.w_UserLevel = kLoginOk;
    // An accepted login still fails the attempt when its reply yields no usable session; the MAC
    // is taken from the reply in both cases.
    if (!TakeLoginReply(std::string_view(reply.data(), length), app)) {
      app.w_LoginResult = kLoginFailed;
      WriteTraceLog("login failure: reply without a usable session");
    }
    takeLastMac(app);
  }
  // The address is settled before the stop check, so the outcome is recorded even when the thread
  // is ending.
  SettleLoginAddress(settings, loggedIn(app.w_LoginResult));
  if (stopRequested()) return Attempt::Stopped;
  if (!loggedIn(app.w_LoginResult)) return Attempt::Failed;

  keepChannelInRange(app);
  readCapability(app);
  app.C_RtpHeader.m_fNewHeader = WantsNewFrameHeader(app) ? 1 : 0;
  const CCgiQuery info = BuildSessionDeviceInfoQuery(app);
  WriteTraceLog("start to send get device info command");
  if (!sendLoginRequest(kCgiGetdeviceinfo, info, reply, length, nullptr)) {
    WriteTraceLog("Command failed");
    WriteTraceLog("login failure: device information, " + LastSendFailureText());
    return stopRequested() ? Attempt::Stopped : Attempt::Failed;
  }
  WriteTraceLog("Command success");
  // A device-information request that was answered with an empty reply still counts as a failed
  // attempt.
  return length > 0 ? Attempt::LoggedIn : Attempt::Failed;
}

// Has Process_Init_Thread build the session. A rebuild that failed or did not answer
// is reported and whatever it left is torn down, so the next attempt starts clean.
bool rebuildSession(KernelObject& app) {
  // Waiting on this request's own number means a late answer to an earlier request cannot be taken
  // for this one.
  const RebuildAnswer answer = WaitForSessionRebuild(RequestSessionRebuild(), kRebuildWaitMs);
  if (answer == RebuildAnswer::Built) return true;
  if (answer == RebuildAnswer::Stopped) return false;
  WriteTraceLog("session rebuild failed");
  setEvent(CopyHandleMember(app.h_Process_Notify_TerminateEvent));
  // The teardown's answer is awaited for at most 10 s and not checked; the next attempt follows
  // either way.
  waitOne(CopyHandleMember(app.h_Process_Reply_TerminateEvent), kTeardownWaitMs);
  return false;
}

// The pauses and reports after a failed attempt; false when the thread is to stop.
bool pauseAfterFailure(const KernelObject& app, std::uint64_t attempt, std::uint64_t startSeconds) {
  // Worked timeline for a busy attempt 0: 20 s, then 3 s, the failed status, a 3 s back-off, the
  // elapsed and unlinked statuses, 2 s, and the start status, so 28 s pass before the next
  // attempt. The elapsed value is taken before the back-off, so the back-off is not in it.
  if (app.w_LoginResult == kLoginBusy) {
    postStatus(app, kReloginStatusTooManyUsers);
    if (!sleepMs(kBusyPauseMs)) return false;
  }
  if (!sleepMs(kFailedPauseMs)) return false;
  const std::uint64_t elapsed = steadyMs() / 1000 - startSeconds;
  postStatus(app, kReloginStatusFailed);
  if (!sleepMs(ReLoginBackOffMs(attempt))) return false;
  postStatus(app, kReloginStatusElapsed, static_cast<std::uintptr_t>(elapsed));
  postStatus(app, kReloginStatusUnlinked);
  if (!sleepMs(kRetryPauseMs)) return false;
  postStatus(app, kReloginStatusStart, reinterpret_cast<std::uintptr_t>(kStartLoginText));
  return true;
}

}  // namespace

namespace tavix::app {

DWORD ReLoginBackOffMs(std::uint64_t attempt) {
  // Worked: attempts 0 to 1999 wait 3000 ms and 2000 to 3999 wait 6000 ms; from attempt 18000,
  // (18000 / 2000 + 1) × 3000 reaches the 30000 ms cap, which then holds.
  const std::uint64_t backOff = (attempt / kAttemptsPerBackOffStep + 1) * kBackOffStepMs;
  return static_cast<DWORD>(std::min<std::uint64_t>(kBackOffMaxMs, backOff));
}

}  // namespace tavix::app

DWORD ReLoginThread(void*) {
  KernelObject& app = *g_lpApp;
  MainWindowPort* const window = app.lp_MainDialog;
  // Seconds at the thread's start; the elapsed status counts from here.
  const std::uint64_t startSeconds = steadyMs() / 1000;

  app.f_StreamReceiving = 0;
  app.f_ReloginWaiting = 0;
  // The session is marked active at once, so ConnectSession refuses to start a second thread while
  // this one retries.
  app.f_SessionActive = 1;
  app.b_VideoClickMode = 1;
  if (window) window->SetAlarmChannelText("");
  postStatus(app, kReloginStatusStart, reinterpret_cast<std::uintptr_t>(kStartLoginText));
  // The PTZ key image is cleared only when no slave is current, and before the control state is
  // reset.
  if (window && !app.C_ControlD.IsCurrentSlave()) window->SetPtzControlKeyImage(0);
  app.C_ControlD.Reset();

  // One reply buffer serves every attempt; after a login it holds the device-information answer
  // that TakeDeviceInfoReply reads.
  std::array<char, kLoginReplyCapacity> reply{};
  DWORD length = 0;
  for (std::uint64_t attempt = 0;; ++attempt) {
    const Attempt result = attemptLogin(app, reply, length);
    if (result == Attempt::Stopped) return kThreadStoppedExitCode;
    if (result == Attempt::LoggedIn) {
      TakeDeviceInfoReply(std::string_view(reply.data(), length), RetrGateOf(app), app);
      const int current = currentPeripheral(app);
      if (current >= 0) app.C_ControlD.MakeCurrent(SLAVE_KIND2, static_cast<BYTE>(current));
      postStatus(app, kReloginStatusLinked);
      if (window) {
        window->ChangeItemPositionForDeviceModified();
        window->LayoutPanelControls();
        window->Repaint(true);
      }
      app.f_ReloginWaiting = 0;
      // Only a built session leaves the loop. A failed rebuild falls through to the same pauses as
      // a failed login, and the attempt count keeps growing for the back-off.
      if (rebuildSession(app)) break;
      if (stopRequested()) return kThreadStoppedExitCode;
    }
    if (!pauseAfterFailure(app, attempt, startSeconds)) return kThreadStoppedExitCode;
  }

  if (app.C_UserRecord.ResumeRecord() && window) window->SetStateByFlag(32, 1);
  if (!pauseBeforeTheStart()) return kThreadStoppedExitCode;
  WriteTraceLog("Send start event");
  // Only this path returns 0; every stop along the way returns kThreadStoppedExitCode instead.
  SignalSessionStart();
  return 0;
}

namespace tavix::app {

bool StartReLoginThread() {
  std::lock_guard guard(reloginLock());
  KernelObject& app = *g_lpApp;
  // Any earlier re-login thread is ended, with 30 as its wait, before a new one starts. Because
  // this happens under the lock, a concurrent EndReLoginThread cannot interleave with the store
  // below.
  EndThreadMember(app.h_ReLoginThread, 30);
  HANDLE thread = StartWorkerThread("ReLoginThread", [] { return ReLoginThread(nullptr); }, &app.dw_ReLoginThreadId);
  if (!thread) return false;
  StoreHandleMember(app.h_ReLoginThread, std::move(thread));
  return true;
}

void EndReLoginThread(DWORD ms) {
  std::lock_guard guard(reloginLock());
  EndThreadMember(g_lpApp->h_ReLoginThread, ms);
}

void SetReLoginStartPause(std::function<bool()> pause) {
  std::lock_guard guard(startPauseLock());
  startPause() = std::move(pause);
}

bool ConnectSession() {
  // An already active session makes this return false without starting anything.
  if (g_lpApp->f_SessionActive) return false;
  return StartReLoginThread();
}

}  // namespace tavix::app
