/*
 * Builds the ConfigSnapshot the stores later compare against, reading each field of the sections
 * by FieldId. Missing numbers read as 0 and missing texts as empty. Several values are turned into
 * list positions for the pages' controls. The function also writes into the sections: four "SMTP"
 * texts are cut to fit before anything is read. The device family adds the extra parts, the DVR
 * title and timer and the K47R names.
 */
#include "sysdlg/sheet/config_snapshot.h"

#include <algorithm>
#include <optional>


#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "net/device_model.h"
#include "sections/field_table.h"
#include "sections/mail_from.h"
#include "sections/section_fields.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// A text that fills its whole field has no terminator; it is cut by one character.
void TerminateText(SectionSet& sections, ts::FieldId id, std::size_t fieldSize) {
  std::string text = sections.text(id).value_or("");
  // With a field size of 16, a text of 16 characters keeps its first 15, while a text of 15
  // characters is left untouched.
  if (text.size() >= fieldSize) sections.setText(id, std::string_view(text).substr(0, fieldSize - 1));
}

// A stored text longer than the page's limit shows as empty.
std::string TextWithin(const SectionSet& sections, ts::FieldId id, std::size_t limit) {
  std::string text = sections.text(id).value_or("");
  // With a limit of 31, a text of 32 characters gives an empty string, while one of 31 characters
  // is kept as it is.
  return text.size() > limit ? std::string() : text;
}

std::uint32_t Number32(const SectionSet& sections, ts::FieldId id, int index = 0) {
  // The stored number is truncated to 32 bits, and a missing field gives 0.
  return static_cast<std::uint32_t>(sections.number(id, index).value_or(0));
}

std::int32_t ProviderIndex(std::string_view key) {
  if (key == "custom") return 0;
  if (key == "dyndns") return 1;
  if (key == "statdns") return 2;
  // Any other key, whatever the capability bits: the list shows no choice, so any pick is a change.
  return -1;
}

// The list position of a stored code; -1 for a code its list cannot show, so that the page shows no
// choice and any pick the user makes is a change.
std::int32_t ListedPosition(const SectionSet& sections, ts::FieldId id, int index = 0) {
  const ts::FieldDescriptor* field = ts::FindField(id, sections.device());
  if (!field || !field->codes) return 0;
  const std::optional<std::uint32_t> code = ts::ReadCode(sections.bytes(field->section), id, sections.device(), index);
  // An unknown field, a field without a code list, or an unreadable code all give position 0
  // rather than -1.
  if (!code) return 0;
  const auto& codes = field->codes->codes;
  const auto it = std::find(codes.begin(), codes.end(), *code);
  // The index is the code's position in the list; for example, a code found third in the list
  // gives 2.
  return it == codes.end() ? -1 : static_cast<std::int32_t>(it - codes.begin());
}

std::int32_t QualityIndex(std::uint32_t quality) {
  // For example, 85 gives 2, 60 gives 1, and 40 or 120 give 0.
  if (quality >= 70 && quality <= 100) return 2;
  if (quality >= 50 && quality < 70) return 1;
  return 0;
}

}  // namespace

ConfigSnapshot LoadPagesFromConfig(SectionSet& sections, const KernelObject& app) {
  const ts::SectionDevice& device = sections.device();
  const bool dvr = device.family == ts::kFamilyDvr;
  ConfigSnapshot s;

  s.serverIp = Number32(sections, IpServerAddress);
  s.gateway = Number32(sections, IpGateway);
  s.netMask = Number32(sections, IpNetMask);
  // The number is cut to 16 bits for the port.
  s.webPort = static_cast<std::uint16_t>(Number32(sections, IpWebPort));
  s.ipType = static_cast<BYTE>(Number32(sections, IpType));
  s.bitRateIndex = static_cast<std::int32_t>(Number32(sections, IpBitRate));
  s.pppoeUser = sections.text(PppoeUser).value_or("");
  s.pppoePassword = sections.text(PppoePassword).value_or("");

  s.dnsServer = Number32(sections, DnsServer);
  s.ddnsEnable = static_cast<std::int32_t>(Number32(sections, SmtpDdnsEnable));
  s.dnsAuto = static_cast<std::int32_t>(Number32(sections, DnsAuto));
  s.ddnsUser = sections.text(SmtpDdnsUser).value_or("");
  s.ddnsPassword = sections.text(SmtpDdnsPassword).value_or("");
  s.ddnsDomain = sections.text(SmtpDdnsDomain).value_or("");
  s.ddnsProviderIndex = ProviderIndex(sections.text(SmtpDdnsProvider).value_or(""));

  // These cuts must happen before the mail values below are read, because the reads see the
  // shortened text.
  TerminateText(sections, SmtpMailFrom, 16);
  TerminateText(sections, SmtpMailServer, 64);
  TerminateText(sections, SmtpMailUser, 32);
  TerminateText(sections, SmtpMailPassword, 32);
  std::span<const BYTE> extension;
  // The extension bytes are used only when the device has an extension section; otherwise an empty
  // span is passed.
  if (auto place = ts::MailFromExtensionSection(device)) extension = sections.bytes(*place);
  s.mailFrom = ts::ReadMailFrom(sections.bytes(ts::SectionId::Smtp), extension, device);
  s.mailServer = sections.text(SmtpMailServer).value_or("");
  s.mailPassword = sections.text(SmtpMailPassword).value_or("");
  s.mailUser = sections.text(SmtpMailUser).value_or("");
  s.verify = static_cast<BYTE>(Number32(sections, SmtpVerify));

  s.alarmDurationIndex = ListedPosition(sections, AlarmDuration);
  const std::uint32_t post = Number32(sections, AlarmPostPictures);
  // The stored count is one-based and becomes a zero-based index, so 3 gives 2; 0 is kept as 0 so
  // the subtraction cannot wrap.
  s.postCountIndex = static_cast<BYTE>(post == 0 ? 0 : post - 1);
  s.alarmTrigger = static_cast<BYTE>(Number32(sections, AlarmTrigger));
  s.alarmPictureSize = static_cast<BYTE>(Number32(sections, AlarmPictureSize));
  s.alarmVideoSource = static_cast<BYTE>(Number32(sections, AlarmVideoSource));

  s.ftpServer = TextWithin(sections, FtpServer, 31);
  s.ftpPassword = TextWithin(sections, FtpPassword, 15);
  s.ftpUser = TextWithin(sections, FtpUser, 15);
  s.ftpDirectory = TextWithin(sections, FtpDirectory, 31);
  s.ftpPort = static_cast<std::uint16_t>(Number32(sections, FtpPort));

  s.sntpServer = sections.text(SntpServer).value_or("");
  s.zoneIndex = static_cast<std::int32_t>(Number32(sections, SntpZoneIndex));
  s.sntpMode = static_cast<BYTE>(Number32(sections, SntpCorrectionMode));
  // The flag is 1 exactly when no SNTP server text is stored.
  s.noServer = s.sntpServer.empty() ? 1 : 0;

  const std::span<const BYTE> image = sections.bytes(ts::SectionId::ImageSize);
  // Video type 4 selects entry 1, and any other value selects entry 0.
  s.videoTypeIndex = sections.number(ImageVideoType).value_or(0) == 4 ? 1 : 0;
  s.qualityIndex = QualityIndex(ts::ReadCode(image, ImageQuality, device).value_or(0));
  // The picture size comes from the shared state, not from the sections.
  s.pictureWidth = app.w_ImageWidth;
  s.pictureHeight = app.w_ImageHeight;

  // The two peripherals are read as entries 0 and 1 of each field.
  for (int i = 0; i < 2; ++i) {
    s.peripherals[i].baudIndex = ListedPosition(sections, PeriBaudRate, i);
    s.peripherals[i].modelIndex = CodeToIndex(static_cast<BYTE>(Number32(sections, PeriModel, i)));
    s.peripherals[i].busId = static_cast<std::int32_t>(Number32(sections, PeriBusId, i));
  }

  const bool k47rNames = device.family == ts::kFamilyK47R && CompareVersion("1010", device.firmware) != 2;
  // A DVR title is cut to 8 characters, while a K47R title below is kept whole and its channel
  // names are cut to 3 characters.
  if (dvr) s.title = sections.text(SystemTitle).value_or("").substr(0, 8);
  if (k47rNames) {
    s.title = sections.text(SystemTitle).value_or("");
    s.channel1Name = sections.text(Rs485Channel1Name).value_or("").substr(0, 3);
    s.channel2Name = sections.text(Rs485Channel2Name).value_or("").substr(0, 3);
  }
  // The timer is read only on a DVR, as seven entries per field.
  if (dvr)
    for (int d = 0; d < 7; ++d) {
      s.timerOn[d] = static_cast<BYTE>(Number32(sections, RecTimerOn, d));
      s.timerStart[d] = static_cast<std::uint16_t>(Number32(sections, RecTimerStart, d));
      s.timerEnd[d] = static_cast<std::uint16_t>(Number32(sections, RecTimerEnd, d));
    }
  return s;
}

}  // namespace tavix::sysdlg
