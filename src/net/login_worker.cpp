/*
 * Runs one login on a worker. It checks the credentials, points the device transport at the server
 * and port, and sends the login request and then the device-information request. It posts the
 * outcome to the progress dialog. The session identifier is cleared before the login, and the
 * device-information request goes out only after TakeLoginReply has taken the login reply.
 */
#include "net/login_worker.h"

#include <algorithm>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/device_address.h"
#include "net/login_replies.h"
#include "net/login_requests.h"
#include "net/reply_items.h"
#include "net/tessel_send_command.h"
#include "net/user_message.h"

namespace {

constexpr unsigned kMsgBadCredentials = 4081;
constexpr unsigned kMsgLoginError = 4040;

WORD portOf(const std::string& text) {
  // The port text goes through the reply-number reader, so leading blanks and a sign are accepted
  // and text without digits gives 0. The result is then clamped to 0-65535, so "70000" gives
  // 65535.
  const int value = ReplyItemNumber(ReplyItem{text, 0});
  return static_cast<WORD>(std::clamp(value, 0, 0xFFFF));
}

// Every failure after the credential check comes here: -1 is posted to the dialog, the login error
// text is shown and 0 is returned.
DWORD fail(HWND dialog) {
  tavix::platform::postMessage(dialog, WM_CONNECT_RESULT, 0, -1);
  ShowUserMessage(kMsgLoginError);
  return 0;
}

}  // namespace

DWORD RunLoginWorker(const LoginParams& params, HWND progressDialog, const DeviceInfoSettings& settings,
                     KernelObject& app) {
  if (params.m_strUser.empty() || params.m_strPassword.empty()) {
    ShowUserMessage(kMsgBadCredentials);
    return 0;
  }
  SetDeviceServerName(params.m_strServer);
  SetDeviceWebPort(portOf(params.m_strPort));

  g_szSessionID.set("");
  const std::string login =
      SendLoginRequest(kCgiLogin, BuildLoginQuery(params.m_strUser, params.m_strPassword), CGI_TIMEOUT_SHORT);
  // A login reply without a usable Session-ID counts as failed, whatever else it holds.
  if (LoginReplySessionId(login).empty()) return fail(progressDialog);
  TakeLoginReply(login, app);

  const std::string info = SendLoginRequest(
      kCgiGetdeviceinfo, BuildDeviceInfoQuery(settings.imageResolution, settings.alarmTriggerQuality),
      CGI_TIMEOUT_SHORT);
  // Only an empty reply fails here; a reply without any identity items still posts success.
  if (info.empty()) return fail(progressDialog);
  TakeDeviceInfoIdentity(info, app);
  tavix::platform::postMessage(progressDialog, WM_CONNECT_RESULT, 0, 1);
  return 1;
}
