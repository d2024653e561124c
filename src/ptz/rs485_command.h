#pragma once

#include <string>

#include "platform/types.h"
#include "ptz/rs485_body.h"

class CPtzSlaveList;

namespace tavix::ptz {

// What addressing and filling a peripheral command reads of the session besides its
// peripheral list.
struct RS485Session {
  std::string productId;
  BYTE multiChannel = 0;
  BYTE userLevelIndex = 0;
  bool retrEnable = false;
  bool presetMode = false;
  std::string sessionId;
};

// The "/RS485Cmd.cgi" target that addresses the current peripheral of `list`: Control,
// then MASTER and CH (and the Pelco protocol unless the key's flags have 0x200), then
// Cookie while there is a session identifier.
std::string BuildRS485Target(const CPtzSlaveList& list, const RS485Session& session, DWORD keyFlags);

// The values a command's placeholders take for the current peripheral.
RS485Fill RS485FillFor(const CPtzSlaveList& list, const RS485Session& session);

}  // namespace tavix::ptz
