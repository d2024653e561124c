#pragma once

#include <cstdint>
#include <limits>

#include "sections/code_lists.h"
#include "sections/section_device.h"
#include "sections/section_id.h"

namespace tavix::sections {

// Every field of every section, by what it holds. A field that two families place at the same bytes
// has one row per family; an indexed field (per channel, account, day...) has count elements.
enum class FieldId : std::uint8_t {
  InfCapability,
  IpServerAddress, IpNetMask, IpGateway, IpWebPort, IpType, IpBitRate,
  SecureMaxUsers, SecureUserName, SecurePassword, SecureUserLevel, SecureLifeTime,
  DnsAuto, DnsServer,
  SmtpVerify, SmtpDdnsEnable, SmtpMailServer, SmtpMailFrom, SmtpDdnsProvider, SmtpDdnsUser, SmtpDdnsPassword,
  SmtpAlarmAddress, SmtpDdnsDomain, SmtpMailUser, SmtpMailPassword,
  FtpServer, FtpUser, FtpPassword, FtpDirectory, FtpPort,
  PppoeUser, PppoePassword,
  SystemMailFromExtension, SystemTitle,
  SntpZoneHour, SntpZoneMinute, SntpZoneIndex, SntpCorrectionMode, SntpServer, SntpMailFromExtension,
  Rs485BusId, Rs485Device, Rs485Protocol, Rs485BaudRate, Rs485Channel1Name, Rs485Channel2Name,
  AlarmPostPictures, AlarmTrigger, AlarmPictureSize, AlarmDuration, AlarmInput, AlarmVideoSource,
  OnlineUserName, OnlineAddress, OnlineUserLevel, OnlineChannel, OnlinePictureSize, OnlineQuality,
  LiveBrightness, LiveContrast, LiveHue, LiveSaturation, LiveCovert, LiveTitle, LiveMotionDetect, LiveDetectLs,
  LiveDetectSs, LiveDetectTs, LiveDetectRe, LiveMotionRow,
  RecChannel, RecTimerOn, RecTimerStart, RecTimerEnd,
  PeriModel, PeriBaudRate, PeriBusId,
  ImageVideoType, ImageBitRate, ImageWidthClass, ImageHeightClass, ImageWidthCode, ImageHeightCode, ImageQuality,
  ImageWidth176,
};

enum class Encoding : std::uint8_t {
  Unsigned,   // little-endian
  Signed,     // little-endian, two's complement
  BigEndian,  // unsigned, most significant byte first
  Text,       // zero-padded bytes, at most `max` characters written
  Address,    // IPv4 in dotted order; its value is byte 0 x 2^24 + ... + byte 3
  Code,       // a code from `codes`; its value is the list position
  Flag,       // 1 yes, any other stored value no
};

struct FieldDescriptor {
  FieldId id;
  SectionId section;
  std::uint16_t offset;
  std::uint8_t width;
  Encoding encoding;
  std::int64_t min = 0;  // numbers: the range a writer accepts
  std::int64_t max = 0;  // numbers: as above; text: the most characters a writer stores
  std::uint8_t count = 1;
  std::uint8_t stride = 0;
  Gate gate = {};
  const CodeList* codes = nullptr;
  bool readOnly = false;

  constexpr FieldDescriptor Each(std::uint8_t n, std::uint8_t step) const {
    FieldDescriptor f = *this;
    f.count = n;
    f.stride = step;
    return f;
  }
  constexpr FieldDescriptor Only(unsigned families, std::string_view from = {}, std::string_view before = {}) const {
    FieldDescriptor f = *this;
    f.gate = {families, from, before};
    return f;
  }
  constexpr FieldDescriptor ReadOnly() const {
    FieldDescriptor f = *this;
    f.readOnly = true;
    return f;
  }
};

constexpr std::int64_t UnsignedMax(std::uint8_t width) {
  return width >= 4 ? std::numeric_limits<std::uint32_t>::max() : (std::int64_t{1} << (8 * width)) - 1;
}

constexpr FieldDescriptor Number(FieldId id, SectionId s, std::uint16_t offset, std::uint8_t width) {
  return {id, s, offset, width, Encoding::Unsigned, 0, UnsignedMax(width)};
}
constexpr FieldDescriptor Number(FieldId id, SectionId s, std::uint16_t offset, std::uint8_t width, std::int64_t min,
                           std::int64_t max) {
  return {id, s, offset, width, Encoding::Unsigned, min, max};
}
constexpr FieldDescriptor SignedNumber(FieldId id, SectionId s, std::uint16_t offset, std::int64_t min, std::int64_t max) {
  return {id, s, offset, 1, Encoding::Signed, min, max};
}
constexpr FieldDescriptor BigEndianWord(FieldId id, SectionId s, std::uint16_t offset) {
  return {id, s, offset, 2, Encoding::BigEndian, 0, 0xFFFF};
}
constexpr FieldDescriptor Text(FieldId id, SectionId s, std::uint16_t offset, std::uint8_t width, std::int64_t maxChars) {
  return {id, s, offset, width, Encoding::Text, 0, maxChars};
}
constexpr FieldDescriptor Address(FieldId id, SectionId s, std::uint16_t offset) {
  return {id, s, offset, 4, Encoding::Address, 0, UnsignedMax(4)};
}
constexpr FieldDescriptor Coded(FieldId id, SectionId s, std::uint16_t offset, std::uint8_t width, const CodeList& codes) {
  FieldDescriptor f{id, s, offset, width, Encoding::Code, 0, static_cast<std::int64_t>(codes.codes.size()) - 1};
  f.codes = &codes;
  return f;
}
constexpr FieldDescriptor Flag(FieldId id, SectionId s, std::uint16_t offset) {
  return {id, s, offset, 1, Encoding::Flag, 0, 1};
}

}  // namespace tavix::sections
