#pragma once

#include "platform/types.h"

struct CtrlFileCommand;

namespace tavix::ptz {

// What a panel key sends for a device type: the CtrlFile.ini command and the key's
// flags, or the message to show instead (4093 when the type has no command record,
// 4084 when the key has no command).
struct PanelKeyCommand {
  const CtrlFileCommand* command = nullptr;
  DWORD flags = 0;
  unsigned message = 0;
};

// The command of the key (by descriptor index) for the device type.
PanelKeyCommand FindPanelKeyCommand(BYTE deviceType, WORD keyIndex);

}  // namespace tavix::ptz
