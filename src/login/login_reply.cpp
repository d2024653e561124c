#include "login/login_reply.h"

#include <algorithm>
#include <string>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "net/byte_helpers.h"
#include "net/reply_items.h"

using tavix::app::TakeLoginReply;
using tavix::net::FindReplyItem;
using tavix::net::LoginReplySessionId;
using tavix::net::ReplyItemText;

namespace tavix::login {

bool IsLoginModelCode(std::string_view code) {
  return std::find(std::begin(kLoginModelCodes), std::end(kLoginModelCodes), code) != std::end(kLoginModelCodes);
}

LoginReplyResult TakeLoginDialogReply(std::string_view reply, KernelObject& app) {
  if (LoginReplySessionId(reply).empty()) return LoginReplyResult::kProcedureFailed;
  if (auto product = FindReplyItem(reply, "Product-ID="); product && !IsLoginModelCode(product->value)) {
    // A refused device must not leave a session behind that later requests would carry.
    app.str_ProductID.set(ReplyItemText(*product));
    g_szSessionID.set("");
    app.str_FWVersion.set("");
    return LoginReplyResult::kUnsupported;
  }
  TakeLoginReply(reply, app);
  BYTE mac[6] = {};
  // A MAC text that is not twelve hex digits leaves the last-connection bytes as they were.
  if (ParseMacAddress(std::string(app.ch_MacAddress, sizeof app.ch_MacAddress), mac)) {
    app.CSettingINI.m_wLastMac1 = mac[4];
    app.CSettingINI.m_wLastMac2 = mac[5];
  }
  return LoginReplyResult::kOk;
}

}  // namespace tavix::login
