#include "ptz/rs485_command.h"

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/cgi_query.h"
#include "net/tessel_send_command.h"
#include "platform/message_box.h"
#include "ptz/ctrl_file.h"
#include "ptz/device_type_table.h"
#include "ptz/rs485_body.h"
#include "ptz/user_level_table.h"
#include "res/string_table.h"

namespace {

constexpr unsigned kMsgNotSupported = 4084;
constexpr unsigned kMsgSendFailed = 4065;

void showMessage(unsigned id) { tavix::platform::showMessageBox(tavix::res::LoadStringText(id)); }

bool withPelco(BYTE type, DWORD keyFlags, bool pelcoD) {
  if (keyFlags & PANELFLAG_NO_PELCO_PROTOCOL) return false;
  return type == DEVTYPE_PTZ_PELCO || (pelcoD && type == DEVTYPE_PTZ_PELCO_D);
}

void addPelco(CCgiQuery& query) {
  query.AddParam("PELOCO", "1");
  query.AddParam("PROTOCOL", "PELCO");
}

RS485Fill fillFor(const KernelObject& app) {
  const CPtzSlaveList& list = app.C_ControlD;
  const std::string model = app.str_ProductID.get();
  const bool recorder = IsDvrModel(model) != 0;
  const UserLevelRow* level = FindUserLevel(app.b_UserLevelIndex);
  RS485Fill fill;
  fill.kind2Bus = list.NumberOfCurrentKind2();
  fill.busB = (recorder && app.b_MultiChannel == 0) ? list.NumberOfCurrentKind4() : list.NumberOfCurrentKind2();
  fill.rank = level ? level->rank : 0;
  fill.retrEnable = app.f_RetrEnable != 0;
  fill.presetMode = app.f_PresetMode != 0;
  return fill;
}

}  // namespace

std::string BuildRS485Target(const KernelObject& app, DWORD keyFlags) {
  const CPtzSlaveList& list = app.C_ControlD;
  const std::string model = app.str_ProductID.get();
  const int ordinal = list.CurrentOrdinal();
  CCgiQuery query(kCgiRS485Cmd);
  query.AddParam("Control", "K41R");
  if (IsDvrModel(model) && app.b_MultiChannel != 0) {
    if (ordinal == 0) {
      query.AddParam("MASTER", "1");
    } else {
      query.AddParam("CH", ordinal - 1);
      query.AddParam("MASTER", "0");
      if (withPelco(list.GetCurrentType(), keyFlags, false)) addPelco(query);
    }
  } else if (!list.IsCurrentSlave()) {
    query.AddParam("CH", ordinal);
    query.AddParam("MASTER", "0");
    if (withPelco(list.TypeOfKind4At(static_cast<BYTE>(ordinal)), keyFlags, false)) addPelco(query);
  } else {
    if (IsK47RModel(model) || IsP20TModel(model) || IsH6NFamily(model)) {
      query.AddParam("CH", ordinal);
      if (withPelco(list.TypeOfCurrentKind2(), keyFlags, true)) addPelco(query);
    }
    query.AddParam("MASTER", "1");
  }
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  return query.Target();
}

int SendRS485Command(const CtrlFileCommand& command, BYTE repeat, DWORD keyFlags) {
  if (command.empty() || !g_lpApp) {
    showMessage(kMsgNotSupported);
    return 0;
  }
  const auto body = BuildRS485Body(command, repeat, fillFor(*g_lpApp));
  if (!body) {
    showMessage(kMsgNotSupported);
    return 0;
  }
  const std::string target = BuildRS485Target(*g_lpApp, keyFlags & 0xFFFF);
  CgiStatusRecord status;
  if (!TesselSendCommand(kCgiRS485Cmd, target.data(), static_cast<int>(target.size()), body->data(),
                         static_cast<DWORD>(body->size()), &status, 8, nullptr, 0, nullptr, CGI_TIMEOUT_LONG,
                         CGI_TIMEOUT_LONG, 0)) {
    showMessage(kMsgSendFailed);
    return 0;
  }
  return 1;
}
