#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/types.h"

struct KernelObject;

namespace tavix::sysdlg {

class SectionSet;

// A peripheral of "PERI" as the Peripheral page shows it.
struct PeripheralSnapshot {
  std::int32_t baudIndex = 0;
  std::int32_t modelIndex = 0;
  std::int32_t busId = 0;
};

// The configuration values as the device sent them before the sheet opened; APPLY's stores
// compare the pages' records with them and send only what differs. Addresses are packed with the
// first number of the dotted text most significant.
struct ConfigSnapshot {
  std::uint32_t serverIp = 0;
  std::uint32_t gateway = 0;
  std::uint32_t netMask = 0;
  std::uint16_t webPort = 0;
  BYTE ipType = 0;
  std::int32_t bitRateIndex = 0;
  std::string pppoeUser, pppoePassword;

  std::uint32_t dnsServer = 0;
  std::int32_t ddnsEnable = 0;
  std::int32_t dnsAuto = 0;
  std::string ddnsUser, ddnsPassword, ddnsDomain;
  std::int32_t ddnsProviderIndex = 0;

  std::string mailFrom, mailServer, mailPassword, mailUser;
  BYTE verify = 0;

  std::int32_t alarmDurationIndex = 0;
  BYTE postCountIndex = 0;
  BYTE alarmTrigger = 0, alarmPictureSize = 0, alarmVideoSource = 0;

  std::string ftpServer, ftpPassword, ftpUser, ftpDirectory;
  std::uint16_t ftpPort = 0;

  std::string sntpServer;
  std::int32_t zoneIndex = 0;
  BYTE sntpMode = 0;
  BYTE noServer = 0;

  std::int32_t videoTypeIndex = 0, qualityIndex = 0;
  std::uint16_t pictureWidth = 0, pictureHeight = 0;

  std::array<PeripheralSnapshot, 2> peripherals{};

  std::string title;
  std::string channel1Name, channel2Name;
  std::array<BYTE, 7> timerOn{};
  std::array<std::uint16_t, 7> timerStart{}, timerEnd{};
};

// Takes the snapshot from the sections. It first ends the "SMTP" mail-from, server, mail-user and
// mail-password fields with a zero byte, as the device expects them back.
ConfigSnapshot LoadPagesFromConfig(SectionSet& sections, const KernelObject& app);

}  // namespace tavix::sysdlg
