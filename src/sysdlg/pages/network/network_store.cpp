/*
 * Sends the Network page's changes to the device. StoreNetwork first disarms the pending
 * hand-over. It writes and sends the PPPoE texts when they changed. It then writes each changed
 * address, port, type and bit-rate field into the IP section and sends that section once. The
 * pending server and port are armed just before that send and are cleared again if the send fails.
 */
#include <cstdio>
#include <optional>

#include "app/session_globals.h"
#include "net/device_model.h"
#include "sections/field_descriptor.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/network_record.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/text_writes.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// Message shown when a section send fails.
constexpr unsigned kChangeFailedText = 4012;

std::string Dotted(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24 & 0xFF, address >> 16 & 0xFF, address >> 8 & 0xFF,
                address & 0xFF);
  return text;
}

// Only the two flags are cleared; the stored server text and port stay as they were.
void ClearHandOver() {
  g_fPendingWebPort = 0;
  g_fPendingServer = 0;
}

}  // namespace

int StoreNetwork(NetworkRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  const ts::SectionDevice& device = sections.device();
  // Cleared first, so a store that returns early never leaves an earlier hand-over armed.
  ClearHandOver();

  const std::optional<bool> pppoeChanged =
      WriteChangedTexts(sections, context.device,
                        {{record.pppoeUser, snapshot.pppoeUser, PppoeUser, "User Name"},
                         {record.pppoePassword, snapshot.pppoePassword, PppoePassword, "Password"}});
  // When WriteChangedTexts yields no value, the store ends with 0 before any IP field is touched.
  if (!pppoeChanged) return 0;
  // The PPPoE section goes out before the IP section, and a failed PPPoE send stops the store, so
  // no IP change is sent.
  if (*pppoeChanged && !context.device.SendSection(ts::SectionId::Pppoe)) {
    context.device.ShowMessage(kChangeFailedText);
    return 0;
  }

  int result = 0;
  bool ipChanged = false;
  std::optional<std::string> pendingServer;
  std::optional<WORD> pendingPort;
  if (record.serverIp != snapshot.serverIp || record.gateway != snapshot.gateway ||
      record.netMask != snapshot.netMask || record.webPort != snapshot.webPort) {
    if (record.serverIp != snapshot.serverIp) {
      sections.setNumber(IpServerAddress, record.serverIp);
      pendingServer = Dotted(record.serverIp);
    }
    if (record.gateway != snapshot.gateway) sections.setNumber(IpGateway, record.gateway);
    if (record.netMask != snapshot.netMask) sections.setNumber(IpNetMask, record.netMask);
    if (record.webPort != snapshot.webPort) {
      // A port outside 1-65535, for example 70000, ends the store with 0 and nothing is sent.
      if (record.webPort < 1 || record.webPort > 65535) return 0;
      sections.setNumber(IpWebPort, record.webPort);
      pendingPort = static_cast<WORD>(record.webPort);
    }
    ipChanged = true;
    result = 1;
  }
  // A type change replaces any pending server that a changed address set above.
  if (record.ipType != snapshot.ipType) {
    sections.setNumber(IpType, record.ipType);
    ipChanged = true;
    result = 1;
    // The device is reached next at its new address, or at the domain its dynamic DNS keeps;
    // without a domain the client stays where it is.
    std::string domain = sections.text(SmtpDdnsDomain).value_or("");
    // For a static type the address is read back from the section data, so an address written
    // above in this call is the one used.
    if (record.ipType == 0)
      pendingServer = Dotted(static_cast<std::uint32_t>(sections.number(IpServerAddress).value_or(0)));
    else if (!domain.empty())
      pendingServer = domain;
    else
      pendingServer.reset();
  }
  // Whenever this branch is taken the IP section is sent, even with nothing changed, but the
  // return value reflects only address, port and type changes.
  if (device.family == ts::kFamilyDvr && CompareVersion("3000", device.firmware) != 2) {
    if (record.bitRateIndex != snapshot.bitRateIndex) sections.setNumber(IpBitRate, record.bitRateIndex);
    ipChanged = true;
  } else if (device.family == ts::kFamilyP20T && record.bitRateIndex != snapshot.bitRateIndex) {
    // The P20T shows its bit rate for editing too: a changed one is sent, not dropped.
    ipChanged |= sections.setNumber(IpBitRate, record.bitRateIndex);
  }
  // With nothing to send, result is still 0 and the hand-over stays cleared.
  if (!ipChanged) return result;

  // Armed only here, so the flags are set only when the IP section is actually sent.
  if (pendingServer) {
    g_strPendingServer.set(*pendingServer);
    g_fPendingServer = 1;
  }
  if (pendingPort) {
    g_wPendingWebPort = *pendingPort;
    g_fPendingWebPort = 1;
  }
  // A failed send disarms the hand-over but still returns result.
  if (!context.device.SendSection(ts::SectionId::Ip)) {
    ClearHandOver();
    context.device.ShowMessage(kChangeFailedText);
  }
  return result;
}

}  // namespace tavix::sysdlg
