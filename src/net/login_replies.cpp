#include "net/login_replies.h"

#include <algorithm>
#include <optional>

#include "net/device_model.h"
#include "net/reply_items.h"
#include "ptz/ptz_slave_list.h"

namespace {

constexpr std::size_t kSessionIdKept = 63;
constexpr DWORD kReplyBaudRate = 2400;

// A type value of 1 names the PTZ slave type.
BYTE slaveType(int value) { return value == 1 ? DEVTYPE_PTZ_SLAVE : static_cast<BYTE>(value); }

// The recorder type that a device with R.E.T.R. reports itself as, by the type it linked.
std::optional<BYTE> retrRecorderType(int linkedType) {
  switch (linkedType) {
    case 14: return BYTE{19};
    case 20: return BYTE{22};
    case 21: return BYTE{23};
    default: return std::nullopt;
  }
}

// A count from the device never asks for more rounds than the list has rows.
int boundedCount(int count) { return std::clamp(count, 0, CPtzSlaveList::kMaxEntries); }

std::optional<std::string> text(std::string_view reply, std::string_view key) {
  auto item = FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return ReplyItemText(*item);
}

// Reads the item from `position` and moves the position to its closing ";".
std::optional<int> nextNumber(std::string_view reply, std::string_view key, std::size_t& position) {
  auto item = FindReplyItem(reply, key, position);
  if (!item) return std::nullopt;
  position = item->end;
  return ReplyItemNumber(*item);
}

std::optional<int> number(std::string_view reply, std::string_view key) {
  auto item = FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return ReplyItemNumber(*item);
}

}  // namespace

namespace tavix::net {

RetrGate RetrGateFor(std::string_view productId, std::string_view firmware, DWORD capability) {
  return RetrGate{IsDvrModel(productId) && CompareVersion("1035", firmware) != 2,
                  HasCapability(capability, CAPABILITY_RETR) != 0};
}

}  // namespace tavix::net

std::string LoginReplySessionId(std::string_view reply) {
  auto item = FindReplyItem(reply, "Session-ID=");
  if (!item) return {};
  const std::string id(item->value.substr(0, kSessionIdKept));
  return IsValidSessionId(id) ? id : std::string{};
}

namespace tavix::net {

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
  if (auto v = number(reply, "VIDEOMODE")) identity.videoMode = static_cast<BYTE>(*v);
  if (auto v = number(reply, "USERLEVEL")) identity.userLevel = static_cast<WORD>(*v);
  identity.bootVersion = text(reply, "Boot-Version");
  identity.version2041 = text(reply, "2041-Version");
  identity.fpgaVersion = text(reply, "FPGA-Version");
  return identity;
}

BYTE ReplyMultiChannel(std::string_view reply) { return static_cast<BYTE>(number(reply, "MULTICH").value_or(0)); }

}  // namespace tavix::net

void AddReplyPeripherals(std::string_view reply, const RetrGate& gate, bool multiChannel, CPtzSlaveList& list) {
  std::optional<int> linkedType;
  if (auto linked = number(reply, "LINKDEVICE")) {
    list.Add(0, 0, static_cast<BYTE>(*linked), SLAVE_KIND2);
    linkedType = *linked;
  } else if (auto masters = number(reply, "MASTERNUM")) {
    std::size_t position = 0;
    int bus = 0;
    int type = 0;
    for (int i = 0; i < boundedCount(*masters); ++i) {
      if (auto v = nextNumber(reply, "MID", position)) bus = *v;
      if (auto v = nextNumber(reply, "MTYPE", position)) type = slaveType(*v);
      list.Add(kReplyBaudRate, static_cast<BYTE>(bus), static_cast<BYTE>(type), SLAVE_KIND2);
      linkedType = type;
    }
  }

  if (auto retr = number(reply, "RETR"); retr && (!gate.needsCapability || gate.capable)) {
    list.Reset();
    if (linkedType) {
      if (auto recorder = retrRecorderType(*linkedType)) list.Add(0, 0, *recorder, SLAVE_KIND2);
    }
    list.SetPanelMode(static_cast<BYTE>(*retr));
  }

  if (auto slaves = number(reply, "SLAVENUM")) {
    std::size_t position = 0;
    int bus = 0;
    int type = 0;
    int protocol = 0;
    for (int i = 0; i < boundedCount(*slaves); ++i) {
      if (auto v = nextNumber(reply, "SID", position)) bus = *v;
      if (auto v = nextNumber(reply, "STYPE", position)) type = slaveType(*v);
      if (auto v = nextNumber(reply, "SPROTOCOL", position)) protocol = *v;
      const BYTE stored = (type == DEVTYPE_PTZ_SLAVE && protocol == 1) ? DEVTYPE_PTZ_PELCO : static_cast<BYTE>(type);
      list.Add(kReplyBaudRate, static_cast<BYTE>(bus), stored, multiChannel ? SLAVE_KIND2 : SLAVE_KIND4);
    }
  }
}
