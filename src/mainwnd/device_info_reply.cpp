/*
 * Parses the device-info reply into a DeviceInfoReply of optional values and a peripheral list,
 * then ApplyDeviceInfoReply writes only the items present into the KernelObject. The list starts
 * with either one LINKDEVICE entry or MASTERNUM master entries. An accepted RETR item replaces
 * that start with at most the model's linked recorder. Slave entries are always added last.
 */
#include "mainwnd/device_info_reply.h"

#include <algorithm>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "net/reply_items.h"
#include "ptz/ptz_slave_list.h"

using tavix::mainwnd::DeviceInfoContext;
using tavix::mainwnd::DeviceInfoReply;
using tavix::net::CAPABILITY_RETR;
using tavix::net::FindReplyItem;
using tavix::net::ReplyItemNumber;
using tavix::net::ReplyItemText;
using tavix::ptz::DEVTYPE_PTZ_PELCO;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;

namespace {

// Every master and slave entry gets this baud rate; the linked entries get 0.
constexpr DWORD kBusBaudRate = 2400;

std::optional<int> number(std::string_view reply, std::string_view key) {
  auto item = FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return ReplyItemNumber(*item);
}

std::optional<std::string> itemText(std::string_view reply, std::string_view key) {
  auto item = FindReplyItem(reply, key);
  if (!item) return std::nullopt;
  return ReplyItemText(*item);
}

// Reads the next item of a list entry and moves the position to its closing ";".
void nextNumber(std::string_view reply, std::string_view key, std::size_t& position, int& value) {
  // A missing item leaves both the value and the position unchanged, so the entry reuses the
  // previous entry's number.
  auto item = FindReplyItem(reply, key, position);
  if (!item) return;
  position = item->end;
  value = ReplyItemNumber(*item);
}

// Example: a count of 0x1FF becomes 255 before the clamp; a negative count also keeps only its low
// byte.
int boundedCount(int count) { return std::clamp(count & 0xFF, 0, CPtzSlaveList::kMaxEntries); }

// The alarm recorder a recorder model links to itself when the device reports R.E.T.R.
std::optional<BYTE> linkedRecorderType(std::string_view productId) {
  if (productId == "K41R") return BYTE{19};
  if (productId == "K43R") return BYTE{22};
  if (productId == "K45R") return BYTE{23};
  return std::nullopt;
}

// Entries are read from the start of the reply, each lookup continuing after the last. Type 1
// becomes DEVTYPE_PTZ_SLAVE only on recorders, and masters are always SLAVE_KIND2.
void readMasters(std::string_view reply, const DeviceInfoContext& context, int count, DeviceInfoReply& out) {
  const bool recorder = IsDvrModel(context.productId) != 0;
  std::size_t position = 0;
  int bus = 0;
  int type = 0;
  for (int i = 0; i < boundedCount(count); ++i) {
    nextNumber(reply, "MID", position, bus);
    nextNumber(reply, "MTYPE", position, type);
    const int stored = (recorder && type == 1) ? DEVTYPE_PTZ_SLAVE : type;
    out.peripherals.push_back({kBusBaudRate, static_cast<BYTE>(bus), static_cast<BYTE>(stored), SLAVE_KIND2});
  }
}

void readSlaves(std::string_view reply, bool multiChannel, int count, DeviceInfoReply& out) {
  std::size_t position = 0;
  int bus = 0;
  int type = 0;
  int protocol = 0;
  for (int i = 0; i < boundedCount(count); ++i) {
    nextNumber(reply, "SID", position, bus);
    nextNumber(reply, "STYPE", position, type);
    nextNumber(reply, "SPROTOCOL", position, protocol);
    int stored = type == 1 ? DEVTYPE_PTZ_SLAVE : type;
    // Example: STYPE 1 with SPROTOCOL 1 gives DEVTYPE_PTZ_PELCO; STYPE 1 with SPROTOCOL 0 stays
    // DEVTYPE_PTZ_SLAVE.
    if (stored == DEVTYPE_PTZ_SLAVE && protocol == 1) stored = DEVTYPE_PTZ_PELCO;
    // The reply's MULTICH, if present, decides the slave kind ahead of the context's value.
    out.peripherals.push_back({kBusBaudRate, static_cast<BYTE>(bus), static_cast<BYTE>(stored),
                               multiChannel ? SLAVE_KIND2 : SLAVE_KIND4});
  }
}

}  // namespace

namespace tavix::mainwnd {

DeviceInfoReply ParseDeviceInfoReply(std::string_view reply, const DeviceInfoContext& context) {
  DeviceInfoReply out;
  out.lifeTime = number(reply, "LIFETIME");

  // LINKDEVICE takes precedence: when it is present, MASTERNUM is not read.
  if (auto linked = number(reply, "LINKDEVICE")) {
    out.peripherals.push_back({0, 0, static_cast<BYTE>(*linked), SLAVE_KIND2});
  } else if (auto masters = number(reply, "MASTERNUM")) {
    readMasters(reply, context, *masters, out);
  }

  if (auto multi = number(reply, "MULTICH")) out.multiChannel = static_cast<BYTE>(*multi);
  const BYTE multiChannel = out.multiChannel.value_or(context.multiChannel);

  if (auto retr = number(reply, "RETR")) {
    // Only recorders whose firmware compares to "1035" with a result other than 2 need the RETR
    // capability; for every other model RETR is always accepted.
    const bool gated = IsDvrModel(context.productId) && CompareVersion("1035", context.firmware) != 2;
    if (!gated || HasCapability(context.capability, CAPABILITY_RETR)) {
      out.resetList = true;
      // This discards the linked or master entries parsed so far. The slaves are parsed later, so
      // they survive.
      out.peripherals.clear();
      if (auto recorder = linkedRecorderType(context.productId)) {
        out.peripherals.push_back({0, 0, *recorder, SLAVE_KIND2});
      }
      out.retr = static_cast<BYTE>(*retr);
    }
  }

  if (auto mode = number(reply, "VIDEOMODE")) out.videoMode = static_cast<BYTE>(*mode);
  if (auto level = number(reply, "USERLEVEL")) out.userLevel = static_cast<WORD>(*level);
  out.bootVersion = itemText(reply, "Boot-Version");
  out.version2041 = itemText(reply, "2041-Version");
  out.fpgaVersion = itemText(reply, "FPGA-Version");

  if (auto slaves = number(reply, "SLAVENUM")) readSlaves(reply, multiChannel != 0, *slaves, out);
  return out;
}

void ApplyDeviceInfoReply(const DeviceInfoReply& reply, KernelObject& app) {
  if (reply.lifeTime) app.dw_LifeTime = *reply.lifeTime;
  if (reply.multiChannel) app.b_MultiChannel = *reply.multiChannel;
  if (reply.videoMode) app.b_VideoMode = *reply.videoMode;
  if (reply.userLevel) app.w_UserLevel = *reply.userLevel;
  if (reply.bootVersion) app.str_BootVersion.set(*reply.bootVersion);
  if (reply.version2041) app.str_2041Version.set(*reply.version2041);
  if (reply.fpgaVersion) app.str_FPGAVersion.set(*reply.fpgaVersion);
  // After Reset the device list holds exactly this reply's peripherals; without it the entries are
  // added to the existing list.
  if (reply.resetList) app.C_ControlD.Reset();
  for (const auto& p : reply.peripherals) app.C_ControlD.Add(p.baudRate, p.busNumber, p.deviceType, p.kind);
}

}  // namespace tavix::mainwnd
