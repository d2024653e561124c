/*
 * Builds the byte bodies of the PTZ select and release commands, reads the camera list of a
 * PTZReset reply, and picks the video click mode for a peripheral type.
 */
#include "mainwnd/ptz_commands.h"

#include <algorithm>

#include "app/device_identity.h"
#include "net/reply_items.h"
#include "ptz/ptz_slave_list.h"

using tavix::net::CAPABILITY_PTZ_CLICK;
using tavix::net::FindReplyItem;
using tavix::net::ReplyItemNumber;
using tavix::ptz::DEVTYPE_PTZ_PELCO;

namespace {

constexpr BYTE kPtzRepeatOnce = 1;
constexpr BYTE kPtzInterval = 50;

// Searches from position; a hit moves position past the item and stores its number, a miss leaves
// both, so the caller keeps the previous value.
void next(std::string_view reply, std::string_view key, std::size_t& position, int& value) {
  auto item = FindReplyItem(reply, key, position);
  if (!item) return;
  position = item->end;
  value = ReplyItemNumber(*item);
}

}  // namespace

namespace tavix::mainwnd {

std::optional<std::vector<BYTE>> PtzSelectBody(int ptzNumber) {
  if (ptzNumber < 1 || ptzNumber > 16) return std::nullopt;
  const bool low = ptzNumber <= 9;
  // Example: camera 3 gives {2, 5, 8, 1, 50}, camera 12 gives {2, 6, 7, 1, 50}.
  return std::vector<BYTE>{2, static_cast<BYTE>(low ? 5 : 6), static_cast<BYTE>(low ? ptzNumber + 5 : ptzNumber - 5),
                           kPtzRepeatOnce, kPtzInterval};
}

std::vector<BYTE> PtzReleaseBody() { return {1, 16, kPtzRepeatOnce, kPtzInterval}; }

std::vector<PtzResetEntry> ParsePtzResetReply(std::string_view reply) {
  std::vector<PtzResetEntry> out;
  auto count = FindReplyItem(reply, "SLAVENUM");
  if (!count) return out;
  // Only the low byte of the count is used, capped at the list's capacity.
  const int n = std::clamp(ReplyItemNumber(*count) & 0xFF, 0, CPtzSlaveList::kMaxEntries);
  std::size_t position = 0;
  int bus = 0;
  int type = 0;
  int protocol = 0;
  for (int i = 0; i < n; ++i) {
    // Items are searched in order, so each entry's SID, STYPE and SPROTOCOL are looked for after
    // the previous entry's.
    next(reply, "SID", position, bus);
    next(reply, "STYPE", position, type);
    next(reply, "SPROTOCOL", position, protocol);
    int stored = type == 1 ? DEVTYPE_PTZ_SLAVE : type;
    if (stored == DEVTYPE_PTZ_SLAVE && protocol == 1) stored = DEVTYPE_PTZ_PELCO;
    out.push_back({static_cast<BYTE>(bus), static_cast<BYTE>(stored)});
  }
  return out;
}

BYTE VideoClickModeFor(BYTE deviceType, std::string_view productId, std::string_view firmware, DWORD capability) {
  const bool positionable = deviceType == DEVTYPE_PTZ_SLAVE || deviceType == DEVTYPE_PTZ_PELCO;
  // On these recorders the click also needs the PTZ click capability.
  if (IsDvrModel(productId) && CompareVersion("1035", firmware) != 2) {
    return positionable && HasCapability(capability, CAPABILITY_PTZ_CLICK) ? 2 : 1;
  }
  return positionable ? 2 : 1;
}

}  // namespace tavix::mainwnd
