#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tavix::mainwnd {

// The command bodies the PTZ-control key sends to the recorder: choose PTZ camera n
// (1-16; nothing for other numbers) and go back to the recorder.
std::optional<std::vector<BYTE>> PtzSelectBody(int ptzNumber);
std::vector<BYTE> PtzReleaseBody();

// One camera of a "/PTZReset.cgi" reply.
struct PtzResetEntry {
  BYTE busNumber = 0;
  BYTE deviceType = 0;
  bool operator==(const PtzResetEntry&) const = default;
};

// The cameras listed: SLAVENUM entries of SID, STYPE and SPROTOCOL; STYPE 1 is the PTZ
// slave, with protocol 1 the Pelco camera. A missing item keeps the previous entry's
// value; the count is bounded by the peripheral list.
std::vector<PtzResetEntry> ParsePtzResetReply(std::string_view reply);

// What a click into the video does for a peripheral type: 2 positions a PTZ slave or
// Pelco camera (on recorders from firmware "1035" only with the capability), else 1.
BYTE VideoClickModeFor(BYTE deviceType, std::string_view productId, std::string_view firmware, DWORD capability);

}  // namespace tavix::mainwnd
