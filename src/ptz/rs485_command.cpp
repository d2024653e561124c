/*
 * Builds the CGI query target and the placeholder values for a command to an RS-485 peripheral,
 * from the peripheral list and the session. BuildRS485Target chooses one of three addressing forms
 * from the product model, the multi-channel flag and whether the current peripheral is a slave,
 * and adds Pelco parameters through withPelco and addPelco. RS485FillFor reads the list's current
 * bus numbers and the user-level row to fill the placeholders.
 */
#include "ptz/rs485_command.h"

#include "net/cgi_command_table.h"
#include "net/cgi_query.h"
#include "net/device_model.h"
#include "ptz/device_type_table.h"
#include "ptz/ptz_slave_list.h"
#include "ptz/user_level_table.h"

namespace tavix::ptz {

namespace {

// Pelco is added only when the key lacks PANELFLAG_NO_PELCO_PROTOCOL. The Pelco-D type counts only
// when pelcoD is true, and only the slave branch passes true.
bool withPelco(BYTE type, DWORD keyFlags, bool pelcoD) {
  if (keyFlags & PANELFLAG_NO_PELCO_PROTOCOL) return false;
  return type == DEVTYPE_PTZ_PELCO || (pelcoD && type == DEVTYPE_PTZ_PELCO_D);
}

void addPelco(CCgiQuery& query) {
  query.AddParam("PELOCO", "1");
  query.AddParam("PROTOCOL", "PELCO");
}

}  // namespace

std::string BuildRS485Target(const CPtzSlaveList& list, const RS485Session& session, DWORD keyFlags) {
  const std::string& model = session.productId;
  const int ordinal = list.CurrentOrdinal();
  CCgiQuery query(kCgiRS485Cmd);
  query.AddParam("Control", "K41R");
  if (IsDvrModel(model) && session.multiChannel != 0) {
    if (ordinal == 0) {
      query.AddParam("MASTER", "1");
    } else {
      // On a multi-channel recorder ordinal 0 is the master, so channel numbers start at ordinal
      // 1: ordinal 3 gives CH=2.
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
  if (!session.sessionId.empty()) query.AddParam("Cookie", session.sessionId);
  return query.Target();
}

RS485Fill RS485FillFor(const CPtzSlaveList& list, const RS485Session& session) {
  const bool recorder = IsDvrModel(session.productId) != 0;
  const UserLevelRow* level = FindUserLevel(session.userLevelIndex);
  RS485Fill fill;
  fill.kind2Bus = list.NumberOfCurrentKind2();
  fill.busB = (recorder && session.multiChannel == 0) ? list.NumberOfCurrentKind4() : list.NumberOfCurrentKind2();
  fill.rank = level ? level->rank : 0;
  fill.retrEnable = session.retrEnable;
  fill.presetMode = session.presetMode;
  return fill;
}

}  // namespace tavix::ptz
