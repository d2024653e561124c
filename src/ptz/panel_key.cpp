#include "ptz/panel_key.h"

#include "app/kernel_object.h"
#include "platform/message_box.h"
#include "ptz/ctrl_file.h"
#include "ptz/device_type_table.h"
#include "ptz/rs485_command.h"
#include "res/string_table.h"

namespace {

constexpr unsigned kMsgNoProtocol = 4093;
constexpr unsigned kMsgNotSupported = 4084;

}  // namespace

void SendPanelKey(BOOL turbo, WORD keyIndex) {
  if (!g_lpApp) return;
  // A type the device reported beyond the table has no record either.
  const DeviceTypeRow* row = FindDeviceType(g_lpApp->C_ControlD.GetCurrentType());
  if (!row || !row->lp_CommandRecord) {
    tavix::platform::showMessageBox(tavix::res::LoadStringText(kMsgNoProtocol));
    return;
  }
  const CtrlFileCommand* command = row->lp_CommandRecord->keyCommand(keyIndex);
  if (!command || keyIndex >= row->buttons.size()) {
    tavix::platform::showMessageBox(tavix::res::LoadStringText(kMsgNotSupported));
    return;
  }
  const BYTE repeat = turbo ? g_lpApp->b_TurboRepeatStep : BYTE{1};
  SendRS485Command(*command, repeat, row->buttons[keyIndex].w_Flags);
}
