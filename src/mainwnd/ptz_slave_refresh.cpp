#include "mainwnd/ptz_slave_refresh.h"

#include <array>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/ptz_commands.h"
#include "mainwnd/window_commands.h"
#include "net/cgi_query.h"
#include "net/tessel_send_command.h"
#include "platform/message_box.h"
#include "res/string_table.h"

namespace {

constexpr unsigned kSendFailedText = 4065;
constexpr DWORD kReplyCapacity = 1024;
constexpr DWORD kSlaveBaudRate = 2400;

}  // namespace

bool SendPtzReset(std::string* reply) {
  CCgiQuery query(kCgiPTZReset);
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  std::array<char, kReplyCapacity> buffer{};
  DWORD length = 0;
  int sent = 0;
  tavix::mainwnd::RunDeviceRequest([&] {
    sent = TesselSendCommand(kCgiPTZReset, query.GetBuffer(), query.GetLength(), nullptr, 0, nullptr, 0,
                             reply ? buffer.data() : nullptr, reply ? kReplyCapacity : 0, reply ? &length : nullptr,
                             CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
  });
  if (!sent) {
    tavix::platform::showMessageBox(tavix::res::LoadStringText(kSendFailedText));
    return false;
  }
  if (reply) reply->assign(buffer.data(), std::min<DWORD>(length, kReplyCapacity));
  return true;
}

BOOL RefreshPtzSlaves(KernelObject& app) {
  if (!IsDvrModel(app.str_ProductID.get()) || !app.b_MultiChannel) return 1;
  std::string reply;
  if (!SendPtzReset(&reply)) return 0;
  CPtzSlaveList& list = app.C_ControlD;
  const BYTE recorderType = list.TypeOfKind2At(0);
  list.Reset();
  list.Add(0, 0, recorderType, SLAVE_KIND2);
  for (const PtzResetEntry& entry : ParsePtzResetReply(reply)) {
    list.Add(kSlaveBaudRate, entry.busNumber, entry.deviceType, SLAVE_KIND2);
  }
  return 1;
}
