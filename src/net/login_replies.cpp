/*
 * Reads the items of the login and device-information replies into typed results through the
 * reply-item helpers, and decides the RETR gate from model, firmware and capability. Each parse
 * looks up every key from the reply's start on its own, so the order of items in the reply does
 * not matter. A missing item leaves its optional empty.
 */
#include "net/login_replies.h"

#include <optional>

#include "net/device_model.h"
#include "net/reply_items.h"

namespace tavix::net {

namespace {

// The identifier is cut before it is validated, so a longer one is shortened to 63 characters
// rather than rejected for its length.
constexpr std::size_t kSessionIdKept = 63;

std::optional<std::string> text(std::string_view reply, std::string_view key) {
  auto item = FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return ReplyItemText(*item);
}

std::optional<int> number(std::string_view reply, std::string_view key) {
  auto item = FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return ReplyItemNumber(*item);
}

}  // namespace

RetrGate RetrGateFor(std::string_view productId, std::string_view firmware, DWORD capability) {
  // Any CompareVersion result other than 2 sets needsCapability, and any non-zero HasCapability
  // result sets capable.
  return RetrGate{IsDvrModel(productId) && CompareVersion("1035", firmware) != 2,
                  HasCapability(capability, CAPABILITY_RETR) != 0};
}

std::string LoginReplySessionId(std::string_view reply) {
  auto item = FindReplyItem(reply, "Session-ID=");
  if (!item) return {};
  const std::string id(item->value.substr(0, kSessionIdKept));
  return IsValidSessionId(id) ? id : std::string{};
}

LoginReplyItems ParseLoginReply(std::string_view reply) {
  LoginReplyItems items;
  items.sessionId = LoginReplySessionId(reply);
  items.firmwareVersion = text(reply, "Firmware-Version=");
  items.productId = text(reply, "Product-ID=");
  items.macAddress = text(reply, "MAC-Address=");
  items.hostName = text(reply, "Host-Name=");
  return items;
}

DeviceInfoIdentity ParseDeviceInfoIdentity(std::string_view reply) {
  DeviceInfoIdentity identity;
  identity.lifeTime = number(reply, "LIFETIME");
  // The number is narrowed by static_cast, so a VIDEOMODE of 300 stores 44 (300 mod 256).
  if (auto v = number(reply, "VIDEOMODE")) identity.videoMode = static_cast<BYTE>(*v);
  if (auto v = number(reply, "USERLEVEL")) identity.userLevel = static_cast<WORD>(*v);
  identity.bootVersion = text(reply, "Boot-Version");
  identity.version2041 = text(reply, "2041-Version");
  identity.fpgaVersion = text(reply, "FPGA-Version");
  return identity;
}

// A missing MULTICH gives 0, and so does one that holds no number, since ReplyItemNumber returns 0
// then.
BYTE ReplyMultiChannel(std::string_view reply) { return static_cast<BYTE>(number(reply, "MULTICH").value_or(0)); }

}  // namespace tavix::net
