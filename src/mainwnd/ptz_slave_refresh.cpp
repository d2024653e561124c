/*
 * Sends the PTZReset request with the session cookie, shows a message when sending fails, and
 * rebuilds the peripheral list from the reply.
 */
#include "mainwnd/ptz_slave_refresh.h"

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/ptz_commands.h"
#include "mainwnd/window_commands.h"
#include "mainwnd/window_texts.h"
#include "net/cgi_query.h"
#include "platform/message_box.h"
#include "res/string_table.h"

using tavix::mainwnd::ParsePtzResetReply;
using tavix::mainwnd::PtzResetEntry;
using tavix::mainwnd::SendPtzReset;
using tavix::ptz::SLAVE_KIND2;

namespace {

constexpr DWORD kSlaveReplyCapacity = 1024;
constexpr DWORD kSlaveBaudRate = 2400;

}  // namespace

namespace tavix::mainwnd {

namespace {

CCgiQuery PtzResetQuery() {
  CCgiQuery query(kCgiPTZReset);
  const std::string id = g_szSessionID.get();
  // No cookie parameter when there is no session ID.
  if (!id.empty()) query.AddParam("Cookie", id);
  return query;
}

bool Reported(int sent) {
  if (!sent) tavix::platform::showMessageBox(tavix::res::LoadStringText(kSendFailedText));
  return sent != 0;
}

}  // namespace

bool SendPtzReset(std::string* reply) {
  return Reported(tavix::mainwnd::SendWindowRequest(kCgiPTZReset, PtzResetQuery(), {}, reply, kSlaveReplyCapacity));
}

bool SendPtzCancelReset() {
  return Reported(tavix::mainwnd::SendCancelRequest(kCgiPTZReset, PtzResetQuery()));
}

}  // namespace tavix::mainwnd

BOOL RefreshPtzSlaves(KernelObject& app) {
  // Non-recorders and single-channel recorders skip the request and report success.
  if (!IsDvrModel(app.str_ProductID.get()) || !app.b_MultiChannel) return 1;
  std::string reply;
  if (!SendPtzReset(&reply)) return 0;
  CPtzSlaveList& list = app.C_ControlD;
  // The recorder's type is read before Reset clears the list, so entry 0 can be added again with
  // it.
  const BYTE recorderType = list.TypeOfKind2At(0);
  list.Reset();
  list.Add(0, 0, recorderType, SLAVE_KIND2);
  for (const PtzResetEntry& entry : ParsePtzResetReply(reply)) {
    // Each camera goes in after the recorder, at 2400 baud, with its bus number and mapped type.
    list.Add(kSlaveBaudRate, entry.busNumber, entry.deviceType, SLAVE_KIND2);
  }
  return 1;
}
