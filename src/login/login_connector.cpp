/*
 * Runs one login attempt on a worker thread and a ticking animation on a second thread; both talk
 * to the login window only through posted messages. Start ends any earlier attempt, resets the
 * shared failure flag, makes a fresh stop event and hands the worker its own copy of the
 * credentials. The worker stores them in the shared settings, sends the login request and sorts
 * the outcome into success or a failure code. Failures go through fail(), which posts under the
 * same lock as the animation ticks, so no tick follows a failure.
 */
#include "login/login_connector.h"

#include <cstdint>
#include <optional>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/session_requests.h"
#include "app/tessel_send_command.h"
#include "login/login_messages.h"
#include "login/login_reply.h"
#include "net/cgi_command_table.h"
#include "net/cgi_exchange.h"
#include "platform/thread.h"
#include "platform/worker_start.h"
#include "settings/trace_log.h"

using tavix::app::LastSendFailureText;
using tavix::app::LastSendFoundNoAddress;
using tavix::app::LastSendUnreachableAddress;
using tavix::app::SendLoginRequest;
using tavix::app::SettleLoginAddress;
using tavix::net::BuildLoginQuery;
using tavix::net::CGI_TIMEOUT_SHORT;
using tavix::net::kCgiLogin;
using tavix::platform::StartWorkerThread;

namespace tp = tavix::platform;

namespace {

// Written to w_LoginResult before the request is sent; only a fully accepted reply replaces it
// with kLoginOkResult.
constexpr WORD kLoginFailedResult = 100;
constexpr WORD kLoginOkResult = 30;
// The send status that makes an empty reply count as too many users rather than an unknown
// failure.
constexpr DWORD kBusyStatus = 202;

// The port text's leading digits as a number, 0 when it starts with none; held to 16 bits.
WORD leadingPort(const std::string& text) {
  // Each step clamps before the next multiply, so value never passes 65535 and value * 10 cannot
  // overflow: "99999" gives 9999, then min(99990, 65535) = 65535. "8080x" gives 8080, and "x80"
  // gives 0.
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 0xFFFFu);
  }
  return static_cast<WORD>(value);
}

// What a refused reply means, for the diagnostic log.
const char* refusalText(tavix::login::LoginReplyResult result) {
  switch (result) {
    case tavix::login::LoginReplyResult::kTooManyUsers:
      return "too many users";
    case tavix::login::LoginReplyResult::kUnsupported:
      return "model not supported";
    // Any other result, including codes this switch does not name, is logged with this generic
    // text.
    default:
      return "reply without a usable session";
  }
}

}  // namespace

namespace tavix::login {

LoginConnector::LoginConnector(tp::WindowHandle window)
    : window_(window), m_hAnimateStopEvent(tp::createEvent(false, false)) {}

LoginConnector::~LoginConnector() {
  Stop();
  tp::closeHandle(m_hAnimateStopEvent);
}

bool LoginConnector::Start(const LoginCredentials& credentials) {
  // Cleared before the old threads are ended, so the window stops drawing the running picture of
  // the earlier attempt.
  m_bAnimating = false;
  Stop();
  // The earlier event was set by Stop; a fresh one keeps that signal from ending the new animation
  // thread at once.
  tp::closeHandle(m_hAnimateStopEvent);
  m_hAnimateStopEvent = tp::createEvent(false, false);
  {
    std::lock_guard guard(postLock_);
    // Set under the lock because the animation loop reads it under the same lock.
    failed_ = false;
  }
  // The lambda captures the credentials by value, so the worker keeps its own copy whatever the
  // caller does next.
  m_hLoginThread = StartWorkerThread("LoginThread", [this, credentials] { return loginThreadProc(credentials); });
  // Without a login thread no animation thread is started.
  if (!m_hLoginThread) return false;
  m_hAnimateThread =
      StartWorkerThread("AnimateThread", [this, stop = m_hAnimateStopEvent] { return animateThreadProc(stop); });
  return true;
}

void LoginConnector::Stop() {
  // Signalled first so the animation thread's wait returns, and the end of both threads is not
  // left to the timeout.
  tp::setEvent(m_hAnimateStopEvent);
  endThreads();
}

void LoginConnector::endThreads() {
  tp::endThread(m_hLoginThread, kEndWaitMs);
  tp::endThread(m_hAnimateThread, kEndWaitMs);
}

void LoginConnector::fail(LoginReplyResult result, const std::string& reason, std::uint32_t unreachableAddress) {
  WriteTraceLog("login failure: " + reason);
  const auto code = static_cast<WORD>(result);
  // Held across the post: once the animation thread takes the lock again it sees failed_ and posts
  // no further tick.
  std::lock_guard guard(postLock_);
  failed_ = true;
  m_bAnimating = false;
  tp::setEvent(m_hAnimateStopEvent);
  // wParam carries the result code and lParam carries the unreachable address, which is 0 unless
  // the caller passed one.
  tp::postMessage(window_, WM_LOGIN_FAILED, code, static_cast<std::intptr_t>(unreachableAddress));
}

DWORD LoginConnector::loginThreadProc(const LoginCredentials& credentials) {
  if (!g_lpApp) {
    fail(LoginReplyResult::kProcedureFailed, "no session state");
    return 0;
  }
  KernelObject& app = *g_lpApp;
  CIniSettings& settings = app.CSettingINI;
  // The typed values go into the shared settings before the send; the port text keeps only its
  // leading digits.
  settings.m_strServerName.set(credentials.server);
  settings.m_strUserName.set(credentials.user);
  settings.m_strPassword.set(credentials.password);
  settings.m_wWebPort = leadingPort(credentials.port);
  app.w_LoginResult = kLoginFailedResult;
  // Emptied before the request, so no session from an earlier login outlives a failed one.
  g_szSessionID.set("");

  DWORD status = 0;
  const std::string reply =
      SendLoginRequest(kCgiLogin, BuildLoginQuery(credentials.user, credentials.password), CGI_TIMEOUT_SHORT, &status);
  const bool stopped = tp::stopRequested();
  const LoginReplyResult result =
      stopped || reply.empty() ? LoginReplyResult::kProcedureFailed : TakeLoginDialogReply(reply, app);
  // Runs in every case, including a stop, and is told whether the login was accepted.
  SettleLoginAddress(settings, result == LoginReplyResult::kOk);
  // Stopped, the worker posts nothing: the window that asked for the stop does not expect a
  // report.
  if (stopped) return 0;
  if (reply.empty()) {
    // The checks run in order: an unreachable address first, then the busy status, then a name
    // that found no address, then the generic failure.
    if (const std::optional<std::uint32_t> address = LastSendUnreachableAddress()) {
      fail(LoginReplyResult::kAddressUnreachable, LastSendFailureText(), *address);
      return 0;
    }
    const bool notFound = LastSendFoundNoAddress();
    fail(status == kBusyStatus ? LoginReplyResult::kTooManyUsers
         : notFound            ? LoginReplyResult::kAddressNotFound
                               : LoginReplyResult::kProcedureFailed,
         LastSendFailureText());
    return 0;
  }
  if (result != LoginReplyResult::kOk) {
    fail(result, refusalText(result));
    return 0;
  }
  // The window learns of success only after the accepted reply has been taken into the shared
  // state.
  app.w_LoginResult = kLoginOkResult;
  tp::postMessage(window_, WM_LOGIN_SUCCESS, 0, 0);
  return 0;
}

DWORD LoginConnector::animateThreadProc(tp::Handle stop) {
  // One tick is posted at once, then one each period, until the stop event ends the wait or
  // failed_ is seen. The guard's scope closes before the while condition, so the wait runs without
  // the lock.
  do {
    std::lock_guard guard(postLock_);
    if (failed_) break;
    tp::postMessage(window_, WM_LOGIN_ANIMATE, 0, 0);
  } while (tp::waitOne(stop, kAnimatePeriodMs) == tp::kWaitTimeout);
  return 0;
}

}  // namespace tavix::login
