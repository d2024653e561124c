#include "ptz/panel_key.h"

#include "ptz/ctrl_file.h"
#include "ptz/device_type_table.h"

namespace tavix::ptz {

namespace {

constexpr unsigned kMsgNoProtocol = 4093;
constexpr unsigned kMsgNotSupported = 4084;

}  // namespace

PanelKeyCommand FindPanelKeyCommand(BYTE deviceType, WORD keyIndex) {
  // A type the device reported beyond the table has no record either.
  const DeviceTypeRow* row = FindDeviceType(deviceType);
  if (!row || !row->lp_CommandRecord) return {nullptr, 0, kMsgNoProtocol};
  const CtrlFileCommand* command = row->lp_CommandRecord->keyCommand(keyIndex);
  if (!command || keyIndex >= row->buttons.size()) return {nullptr, 0, kMsgNotSupported};
  return {command, row->buttons[keyIndex].w_Flags, 0};
}

}  // namespace tavix::ptz
