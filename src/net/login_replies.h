#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tavix::net {

// What decides whether the device-information reply's "RETR" item is honoured: on a
// recorder with newer firmware only when its capability mask allows it.
struct RetrGate {
  bool needsCapability = false;
  bool capable = false;
};

// The gate for a device: a recorder (K41R, K43R, K45R) with firmware not older than
// "1035" honours "RETR" only with capability bit 0x1.
RetrGate RetrGateFor(std::string_view productId, std::string_view firmware, DWORD capability);

// The usable session identifier of a login reply ("Session-ID=", at most 63
// characters kept), or an empty text when the item is missing or unusable.
std::string LoginReplySessionId(std::string_view reply);

// The items of a login reply; an absent item stays empty.
struct LoginReplyItems {
  std::string sessionId;  // usable identifier, or empty
  std::optional<std::string> firmwareVersion;
  std::optional<std::string> productId;
  std::optional<std::string> macAddress;
  std::optional<std::string> hostName;
};
LoginReplyItems ParseLoginReply(std::string_view reply);

// The identity items of the device-information reply that a session keeps: life time,
// video standard, user level and the three component versions; an absent item stays
// empty.
struct DeviceInfoIdentity {
  std::optional<int> lifeTime;
  std::optional<BYTE> videoMode;
  std::optional<WORD> userLevel;
  std::optional<std::string> bootVersion;
  std::optional<std::string> version2041;
  std::optional<std::string> fpgaVersion;
};
DeviceInfoIdentity ParseDeviceInfoIdentity(std::string_view reply);

// The reply's multi-channel flag ("MULTICH"), 0 when it has none.
BYTE ReplyMultiChannel(std::string_view reply);

}  // namespace tavix::net
