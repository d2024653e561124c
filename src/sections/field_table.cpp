/*
 * Describes where every field sits in the raw section bytes as one constant table, and FindField
 * picks a device's row by id and gate. A field laid out differently per family or firmware gets
 * several rows with the same id. The first row whose gate Admits the device wins, so rows with
 * overlapping gates must list the preferred row first. Readers and writers take the row's offset,
 * width, encoding and limits from here.
 */
#include "sections/field_table.h"

namespace tavix::sections {
namespace {

using enum FieldId;
constexpr auto kInf = SectionId::Inf;
constexpr auto kIp = SectionId::Ip;
// In "SECURE" the 5 names of 16 bytes from 8 end at 88, where the passwords start, and the
// passwords end at 168, where the levels start.
constexpr auto kSecure = SectionId::Secure;
constexpr auto kDns = SectionId::Dns;
// The 4 alarm addresses of 48 bytes from 136 end at 328, where the DDNS domain starts; each keeps
// at most 47 characters, leaving at least one zero byte.
constexpr auto kSmtp = SectionId::Smtp;
constexpr auto kFtp = SectionId::Ftp;
constexpr auto kPppoe = SectionId::Pppoe;
// K47R keeps a 16-byte extension of 15 characters so the title at 20 fits; H6N and P20T use 32
// bytes and 27 characters, which MailFromLimit turns into 30 and 42.
constexpr auto kSystem = SectionId::System;
// SntpServer and SntpMailFromExtension share bytes 8-35; their gates name different families.
constexpr auto kSntp = SectionId::Sntp;
// Byte 44 is the first protocol byte on recorders and the first channel-1 name byte on K47R; the
// gates keep the two readings apart.
constexpr auto kRs485 = SectionId::Rs485;
// Coded rows take their range from the list: 6 compact duration codes give positions 0-5, and 4
// recorder codes give 0-3.
constexpr auto kAlarm = SectionId::Alarm;
constexpr auto kOnline = SectionId::Online;
// Motion rows are 16 channels x 12 rows = 192 words of 2 bytes from 388, 384 bytes in all; channel
// 1, row 0 is element 12.
constexpr auto kLive = SectionId::DvrLive;
// Seven daily timers: on bytes 87-93, start words 94-107, end words from 108.
constexpr auto kRec = SectionId::DvrRec;
constexpr auto kPeri = SectionId::Peri;
constexpr auto kImage = SectionId::ImageSize;
// Both families that have the time-server page; every "SNTP" time row gates on this set.
constexpr unsigned kTimeServerFamilies = kFamilyK47R | kFamilyP20T;

// Rows without Only apply to every device. A plain Number of width 1 takes 0-255 through
// UnsignedMax. The PPPoE rows pair a from gate and a before gate on the same firmware string.
// Their user and password sit either at 4 and 36 with 31 characters, or at 36 and 52 with 15.
// Online entries are 10 of 24 bytes: name 0-15, address 16-19, and one byte each at 20-23.
constexpr FieldDescriptor kFields[] = {
    Number(InfCapability, kInf, 20, 4).ReadOnly(),

    Address(IpServerAddress, kIp, 4),
    Address(IpNetMask, kIp, 8),
    Address(IpGateway, kIp, 12),
    Number(IpWebPort, kIp, 16, 2, 1, 65535),
    Number(IpType, kIp, 22, 1, 0, 2),
    Number(IpBitRate, kIp, 23, 1, 0, 4).Only(kFamilyDvr, "3000"),
    Number(IpBitRate, kIp, 23, 1, 0, 4).Only(kFamilyP20T),

    Number(SecureMaxUsers, kSecure, 2, 1, 1, 5),
    Text(SecureUserName, kSecure, 8, 16, 15).Each(5, 16),
    Text(SecurePassword, kSecure, 88, 16, 15).Each(5, 16),
    Number(SecureUserLevel, kSecure, 168, 1).Each(5, 1),
    Number(SecureLifeTime, kSecure, 176, 4).Each(5, 4),

    Number(DnsAuto, kDns, 3, 1),
    Address(DnsServer, kDns, 4),

    Number(SmtpVerify, kSmtp, 4, 1, 0, 2),
    Number(SmtpDdnsEnable, kSmtp, 5, 1),
    Text(SmtpMailServer, kSmtp, 8, 64, 63),
    Text(SmtpMailFrom, kSmtp, 72, 16, 15),
    Text(SmtpDdnsProvider, kSmtp, 88, 16, 15),
    Text(SmtpDdnsUser, kSmtp, 104, 16, 15),
    Text(SmtpDdnsPassword, kSmtp, 120, 16, 15),
    Text(SmtpAlarmAddress, kSmtp, 136, 48, 47).Each(4, 48),
    Text(SmtpDdnsDomain, kSmtp, 328, 48, 47),
    Text(SmtpMailUser, kSmtp, 376, 32, 31),
    Text(SmtpMailPassword, kSmtp, 408, 32, 31),

    Text(FtpServer, kFtp, 4, 32, 31),
    Text(FtpUser, kFtp, 36, 16, 15),
    Text(FtpPassword, kFtp, 52, 16, 15),
    Text(FtpDirectory, kFtp, 68, 32, 31),
    Number(FtpPort, kFtp, 100, 2),

    // Two layouts, chosen by family and firmware.
    Text(PppoeUser, kPppoe, 4, 32, 31).Only(kFamilyDvr, "1052"),
    Text(PppoeUser, kPppoe, 4, 32, 31).Only(kNotDvr, "1007"),
    Text(PppoePassword, kPppoe, 36, 32, 31).Only(kFamilyDvr, "1052"),
    Text(PppoePassword, kPppoe, 36, 32, 31).Only(kNotDvr, "1007"),
    Text(PppoeUser, kPppoe, 36, 16, 15).Only(kFamilyDvr, {}, "1052"),
    Text(PppoeUser, kPppoe, 36, 16, 15).Only(kNotDvr, {}, "1007"),
    Text(PppoePassword, kPppoe, 52, 16, 15).Only(kFamilyDvr, {}, "1052"),
    Text(PppoePassword, kPppoe, 52, 16, 15).Only(kNotDvr, {}, "1007"),

    // On K47R the title sits inside the extension's 32 bytes; the extension stops short of it there.
    Text(SystemMailFromExtension, kSystem, 4, 16, 15).Only(kFamilyK47R, "1003"),
    Text(SystemMailFromExtension, kSystem, 4, 32, 27).Only(kFamilyH6N | kFamilyP20T, "1003"),
    Text(SystemTitle, kSystem, 20, 16, 8).Only(kFamilyDvr | kFamilyK47R),

    // The time-server page exists on K47R and P20T only; recorders use "SNTP" for the mail-from extension.
    SignedNumber(SntpZoneHour, kSntp, 2, -12, 13).Only(kTimeServerFamilies),
    SignedNumber(SntpZoneMinute, kSntp, 3, -30, 45).Only(kTimeServerFamilies),
    Number(SntpZoneIndex, kSntp, 5, 1, 0, 74).Only(kTimeServerFamilies),
    Number(SntpCorrectionMode, kSntp, 6, 1).Only(kTimeServerFamilies),
    Text(SntpServer, kSntp, 8, 28, 27).Only(kTimeServerFamilies),
    Text(SntpMailFromExtension, kSntp, 8, 28, 27).Only(kFamilyDvr, "1027"),

    Number(Rs485BusId, kRs485, 12, 1).Each(16, 1).Only(kFamilyDvr),
    Number(Rs485Device, kRs485, 28, 1, 0, 1).Each(16, 1).Only(kFamilyDvr),
    Number(Rs485Protocol, kRs485, 44, 1, 0, 1).Each(16, 1).Only(kFamilyDvr),
    Number(Rs485BaudRate, kRs485, 60, 4).Each(16, 4).Only(kFamilyDvr),
    Text(Rs485Channel1Name, kRs485, 44, 8, 3).Only(kFamilyK47R, "1010"),
    Text(Rs485Channel2Name, kRs485, 52, 8, 3).Only(kFamilyK47R, "1010"),

    Number(AlarmPostPictures, kAlarm, 2, 1, 1, 10),
    Number(AlarmTrigger, kAlarm, 3, 1, 0, 3),
    Number(AlarmPictureSize, kAlarm, 5, 1, 1, 3),
    Coded(AlarmDuration, kAlarm, 6, 2, kAlarmDurationCompact).Only(kCompactFamilies),
    Coded(AlarmDuration, kAlarm, 6, 2, kAlarmDurationDvr).Only(kFamilyDvr),
    Coded(AlarmInput, kAlarm, 8, 1, kAlarmInputModes).Each(16, 1).Only(kFamilyDvr),
    // Bits 0-3, one per alarm input.
    Number(AlarmVideoSource, kAlarm, 9, 1, 0, 15).Only(kCompactFamilies),

    Text(OnlineUserName, kOnline, 0, 16, 15).Each(10, 24).ReadOnly(),
    Address(OnlineAddress, kOnline, 16).Each(10, 24).ReadOnly(),
    Number(OnlineUserLevel, kOnline, 20, 1).Each(10, 24).ReadOnly(),
    Number(OnlineChannel, kOnline, 21, 1).Each(10, 24).ReadOnly(),
    Number(OnlinePictureSize, kOnline, 22, 1).Each(10, 24).ReadOnly(),
    Number(OnlineQuality, kOnline, 23, 1).Each(10, 24).ReadOnly(),

    Number(LiveBrightness, kLive, 4, 1).Each(16, 1).Only(kFamilyDvr),
    Number(LiveContrast, kLive, 20, 1).Each(16, 1).Only(kFamilyDvr),
    Number(LiveHue, kLive, 36, 1).Each(16, 1).Only(kFamilyDvr),
    Number(LiveSaturation, kLive, 52, 1).Each(16, 1).Only(kFamilyDvr),
    Flag(LiveCovert, kLive, 84).Each(16, 1).Only(kFamilyDvr),
    Text(LiveTitle, kLive, 116, 6, 6).Each(16, 6).Only(kFamilyDvr),
    Flag(LiveMotionDetect, kLive, 308).Each(16, 1).Only(kFamilyDvr),
    Number(LiveDetectLs, kLive, 324, 1).Each(16, 1).Only(kFamilyDvr),
    Number(LiveDetectSs, kLive, 340, 1).Each(16, 1).Only(kFamilyDvr),
    Number(LiveDetectTs, kLive, 356, 1).Each(16, 1).Only(kFamilyDvr),
    Number(LiveDetectRe, kLive, 372, 1).Each(16, 1).Only(kFamilyDvr),
    // 12 rows of each channel's 24-byte area: element 12 x channel + row.
    BigEndianWord(LiveMotionRow, kLive, 388).Each(192, 2).Only(kFamilyDvr),

    Flag(RecChannel, kRec, 20).Each(16, 1).Only(kFamilyDvr),
    Number(RecTimerOn, kRec, 87, 1).Each(7, 1).Only(kFamilyDvr),
    Number(RecTimerStart, kRec, 94, 2).Each(7, 2).Only(kFamilyDvr),
    Number(RecTimerEnd, kRec, 108, 2).Each(7, 2).Only(kFamilyDvr),

    Number(PeriModel, kPeri, 2, 1).Each(2, 1).Only(kFamilyK47R),
    Coded(PeriBaudRate, kPeri, 4, 4, kPeripheralBaudRates).Each(2, 4).Only(kFamilyK47R),
    Number(PeriBusId, kPeri, 12, 1).Each(2, 1).Only(kFamilyK47R),

    Number(ImageVideoType, kImage, 2, 1, 0, 4),
    Coded(ImageBitRate, kImage, 4, 2, kImageBitRateCodes),
    Number(ImageWidthClass, kImage, 7, 1, 0, 4),
    Number(ImageHeightClass, kImage, 8, 1, 0, 1),
    Number(ImageWidthCode, kImage, 9, 1),
    Number(ImageHeightCode, kImage, 10, 1),
    Coded(ImageQuality, kImage, 11, 1, kImageQualityCodes),
    Number(ImageWidth176, kImage, 12, 1, 0, 1),
};

}  // namespace

// The table as a span over the same rows, so pointers returned by FindField point into it.
const std::span<const FieldDescriptor> kFieldTable = kFields;

// Linear scan in table order; the returned pointer refers to static storage and stays valid for
// the program's lifetime.
const FieldDescriptor* FindField(FieldId id, const SectionDevice& device) {
  // When ids repeat with overlapping gates the earlier row wins; IpBitRate's recorder row is tried
  // before its P20T row.
  for (const auto& f : kFields)
    if (f.id == id && Admits(f.gate, device)) return &f;
  // No row with this id admits the device, as for LiveTitle on a device outside the recorder
  // family.
  return nullptr;
}

}  // namespace tavix::sections
