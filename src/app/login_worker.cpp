/*
 * Runs one login for the connect-progress dialog on a worker thread. The dialog fills a Login
 * object's parameters and window, CreateThread starts LoginWorkerProc on it, and the worker writes
 * the server and port into the shared settings, sends the login request and then the
 * device-information request, and posts WM_CONNECT_RESULT to that window. Every failure after the
 * credential check goes through fail, which writes trace.log, posts the result code and shows the
 * login-error box except for the two name-lookup codes. g_lpLogin is one object made lazily by
 * CreateLoginObject and freed by DeleteLoginObject, whose destructor ends any running worker.
 */
#include "app/login_worker.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"
#include "net/cgi_exchange.h"
#include "net/reply_items.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "platform/worker_start.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

using tavix::app::BuildDeviceInfoQuery;
using tavix::app::LastSendFailureText;
using tavix::app::LastSendFoundNoAddress;
using tavix::app::LastSendUnreachableAddress;
using tavix::app::ReturnToKeptServerName;
using tavix::app::SendLoginRequest;
using tavix::app::SettleLoginAddress;
using tavix::app::TakeDeviceInfoIdentity;
using tavix::app::TakeLoginReply;
using tavix::net::BuildLoginQuery;
using tavix::net::CGI_TIMEOUT_SHORT;
using tavix::net::kCgiGetdeviceinfo;
using tavix::net::kCgiLogin;
using tavix::net::LoginReplySessionId;
using tavix::net::ReplyItem;
using tavix::net::ReplyItemNumber;
using tavix::platform::StartWorkerThread;

Login* g_lpLogin = nullptr;

namespace {

constexpr unsigned kMsgBadCredentials = 4081;
constexpr unsigned kMsgLoginError = 4040;
// The worker is asked to stop and given this long before it is waited for.
constexpr std::uint32_t kStopWaitMs = 10;

// Reads the port text as a number and clamps it to the 16-bit port range, so "70000" becomes 65535
// and a negative value becomes 0.
WORD portOf(const std::string& text) {
  const int value = ReplyItemNumber(ReplyItem{text, 0});
  return static_cast<WORD>(std::clamp(value, 0, 0xFFFF));
}

void showLoginMessage(unsigned id) { tavix::platform::showMessageBox(tavix::res::LoadStringText(id)); }

// Always returns 0, so a caller can return it as the worker's result; the unreachable address
// travels in wParam and is 0 for every other code.
DWORD fail(HWND dialog, const std::string& reason, int result = -1, std::uint32_t unreachableAddress = 0) {
  WriteTraceLog("login failure: " + reason);
  tavix::platform::postMessage(dialog, WM_CONNECT_RESULT, unreachableAddress, result);
  // The window names a text that could not be looked up, or that leads where no device is, itself,
  // as the login window does.
  if (result != kConnectNameNotFound && result != kConnectNameUnreachable) showLoginMessage(kMsgLoginError);
  return 0;
}

// Why a login sent nothing, or failed unanswered, as WM_CONNECT_RESULT tells it.
DWORD failUnanswered(HWND dialog) {
  // An address that could not be reached is checked first, so it wins over the not-found case;
  // with neither, the plain -1 result is posted.
  if (const std::optional<std::uint32_t> address = LastSendUnreachableAddress())
    return fail(dialog, LastSendFailureText(), kConnectNameUnreachable, *address);
  return fail(dialog, LastSendFailureText(), LastSendFoundNoAddress() ? kConnectNameNotFound : -1);
}

}  // namespace

// Ending the previous worker first keeps m_hThread from being overwritten while a thread still
// runs; the lambda captures this, so the Login must outlive the thread, which the destructor's
// CloseThread ensures.
int Login::CreateThread() {
  CloseThread();
  m_pfnThread = LoginWorkerProc;
  m_hThread = StartWorkerThread("LoginWorker", [this] { return m_pfnThread(*this); }, &m_dwThreadId);
  return m_hThread ? 1 : 0;
}

int Login::CloseThread() {
  if (m_hThread) tavix::platform::endThread(m_hThread, kStopWaitMs);
  m_hThread = nullptr;
  return 1;
}

// The handle stays set here, so a later CloseThread or the destructor still ends it.
void Login::AbandonThread() { tavix::platform::requestStop(m_hThread); }

// Further calls keep the existing object.
int CreateLoginObject() {
  if (!g_lpLogin) g_lpLogin = new Login;
  return 1;
}

int DeleteLoginObject() {
  delete g_lpLogin;
  g_lpLogin = nullptr;
  return 1;
}

DWORD LoginWorkerProc(Login& login) {
  const LoginParams& params = login.m_Params;
  const HWND dialog = login.m_pProgressDialog;
  if (params.m_strUser.empty() || params.m_strPassword.empty()) {
    showLoginMessage(kMsgBadCredentials);
    return 0;
  }
  // Without the shared state only the generic failure can be posted.
  if (!g_lpApp) return fail(dialog, "no session state");
  KernelObject& app = *g_lpApp;
  app.CSettingINI.m_strServerName.set(params.m_strServer);
  app.CSettingINI.m_wWebPort = portOf(params.m_strPort);

  // The session id is cleared before sending, so none from an earlier session remains while this
  // login runs.
  g_szSessionID.set("");
  const std::string reply =
      SendLoginRequest(kCgiLogin, BuildLoginQuery(params.m_strUser, params.m_strPassword), CGI_TIMEOUT_SHORT);
  // A login counts as accepted only when the reply carries a non-empty session id;
  // SettleLoginAddress runs before the empty-reply check, so it sees every outcome, accepted or
  // not.
  const bool accepted = !LoginReplySessionId(reply).empty();
  SettleLoginAddress(app.CSettingINI, accepted);
  if (reply.empty()) return failUnanswered(dialog);
  if (!accepted) return fail(dialog, "reply without a session");
  TakeLoginReply(reply, app);

  // The device-information query is built from the resolution and alarm-quality settings after
  // TakeLoginReply has taken the login reply into the shared state.
  const std::string info = SendLoginRequest(
      kCgiGetdeviceinfo,
      BuildDeviceInfoQuery(app.CSettingINI.m_dwImageResolution.load(), app.CSettingINI.m_dwAlarmTriggerQuality.load()),
      CGI_TIMEOUT_SHORT);
  if (info.empty()) {
    // When the device information cannot be read, the settings go back to the kept server name
    // before the failure is posted.
    ReturnToKeptServerName(app.CSettingINI);
    return fail(dialog, "device information, " + LastSendFailureText());
  }
  TakeDeviceInfoIdentity(info, app);
  tavix::platform::postMessage(dialog, WM_CONNECT_RESULT, 0, 1);
  return 1;
}
