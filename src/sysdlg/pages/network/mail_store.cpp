#include <algorithm>
#include <optional>
#include <vector>

#include "sections/alarm_address.h"
#include "sections/field_descriptor.h"
#include "sections/mail_from.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/mail_record.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreMail(MailRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  const ts::SectionDevice& device = sections.device();
  const std::span<BYTE> smtp = sections.bytes(ts::SectionId::Smtp);
  bool smtpChanged = false;
  std::optional<ts::SectionId> extensionChanged;

  if (record.mailFrom != snapshot.mailFrom) {
    const std::optional<ts::SectionId> place = ts::MailFromExtensionSection(device);
    const std::span<BYTE> extension = place ? sections.bytes(*place) : std::span<BYTE>{};
    if (ts::WriteMailFrom(smtp, extension, device, record.mailFrom)) {
      smtpChanged = true;
      extensionChanged = place;
    }
  }
  if (record.server != snapshot.mailServer) smtpChanged |= sections.setText(SmtpMailServer, record.server);
  if (record.password != snapshot.mailPassword) smtpChanged |= sections.setText(SmtpMailPassword, record.password);
  if (record.user != snapshot.mailUser) smtpChanged |= sections.setText(SmtpMailUser, record.user);
  if (record.verify != snapshot.verify) smtpChanged |= sections.setNumber(SmtpVerify, record.verify);
  if (record.addressListChanged) {
    const std::vector<BYTE> loaded(smtp.begin(), smtp.end());
    for (int i = 0; i < ts::kAlarmAddressCount; ++i) sections.setText(SmtpAlarmAddress, "", i);
    const std::size_t rows = std::min<std::size_t>(record.addresses.size(), ts::kAlarmAddressCount);
    for (std::size_t row = 0; row < rows; ++row) {
      const int i = static_cast<int>(row);
      const int slot = row < record.addressSlots.size() ? record.addressSlots[row] : -1;
      // The edit dialog refuses addresses whose stored form does not fit, so every row goes in.
      if (slot >= 0) sections.copyText(SmtpAlarmAddress, loaded, slot, i);
      else ts::WriteAlarmAddress(smtp, device, i, record.addresses[row]);
    }
    smtpChanged = true;
  }

  const std::pair<bool, ts::SectionId> sends[] = {
      {smtpChanged, ts::SectionId::Smtp},
      {extensionChanged == ts::SectionId::Sntp, ts::SectionId::Sntp},
      {extensionChanged == ts::SectionId::System, ts::SectionId::System}};
  for (const auto& [marked, section] : sends)
    if (marked && !context.device.SendSection(section)) {
      context.device.ShowMessage(4012);
      break;
    }
  return 0;
}

}  // namespace tavix::sysdlg
