/*
 * Copies parsed login and device-information replies into the KernelObject and the global session
 * identifier. An item present in a reply overwrites its field; an absent item leaves it unchanged.
 * TakeDeviceInfoReply adds the multi-channel flag and the peripherals to the identity step, under
 * an R.E.T.R. gate that RetrGateOf builds from the product, firmware and capability stored
 * earlier.
 */
#include "app/session_replies.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "ptz/reply_peripherals.h"

using tavix::net::RetrGate;
using tavix::ptz::AddReplyPeripherals;

namespace tavix::app {

namespace {

using tavix::net::DeviceInfoIdentity;
using tavix::net::LoginReplyItems;

// Writes only when the reply held the item.
void keep(const std::optional<std::string>& value, tavix::platform::SharedText& field) {
  if (value) field.set(*value);
}

}  // namespace

RetrGate RetrGateOf(const KernelObject& app) {
  return tavix::net::RetrGateFor(app.str_ProductID.get(), app.str_FWVersion.get(), app.dw_Capability);
}

bool TakeLoginReply(std::string_view reply, KernelObject& app) {
  const LoginReplyItems items = tavix::net::ParseLoginReply(reply);
  // An empty identifier keeps any earlier one in g_szSessionID, while the function still returns
  // false.
  if (!items.sessionId.empty()) g_szSessionID.set(items.sessionId);
  keep(items.firmwareVersion, app.str_FWVersion);
  keep(items.productId, app.str_ProductID);
  if (items.macAddress) {
    // Cleared first so a shorter MAC text leaves no bytes of an earlier one; the copy stops at the
    // buffer's size.
    std::memset(app.ch_MacAddress, 0, sizeof app.ch_MacAddress);
    std::memcpy(app.ch_MacAddress, items.macAddress->data(), std::min(items.macAddress->size(), sizeof app.ch_MacAddress));
  }
  keep(items.hostName, app.str_HostName);
  return !items.sessionId.empty();
}

void TakeDeviceInfoIdentity(std::string_view reply, KernelObject& app) {
  const DeviceInfoIdentity identity = tavix::net::ParseDeviceInfoIdentity(reply);
  if (identity.lifeTime) app.dw_LifeTime = *identity.lifeTime;
  if (identity.videoMode) app.b_VideoMode = *identity.videoMode;
  if (identity.userLevel) app.w_UserLevel = *identity.userLevel;
  keep(identity.bootVersion, app.str_BootVersion);
  keep(identity.version2041, app.str_2041Version);
  keep(identity.fpgaVersion, app.str_FPGAVersion);
}

void TakeDeviceInfoReply(std::string_view reply, const RetrGate& gate, KernelObject& app) {
  // Set before AddReplyPeripherals, which reads the flag as its multi-channel argument.
  app.b_MultiChannel = tavix::net::ReplyMultiChannel(reply);
  TakeDeviceInfoIdentity(reply, app);
  AddReplyPeripherals(reply, gate, app.b_MultiChannel != 0, app.C_ControlD);
}

}  // namespace tavix::app
