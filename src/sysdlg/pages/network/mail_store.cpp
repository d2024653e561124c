/*
 * Writes the Mail page's changes into the SMTP section and, for the sender, into an extension
 * section the device may name, then sends what was marked. Each value is compared with the
 * snapshot, and the address list is rebuilt only when the page flagged it. Sends go SMTP, then
 * SNTP, then SYSTEM, stopping at the first failure.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "sections/alarm_address.h"
#include "sections/field_descriptor.h"
#include "sections/mail_from.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/mail_record.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/text_writes.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreMail(MailRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  const ts::SectionDevice& device = sections.device();
  const std::span<BYTE> smtp = sections.bytes(ts::SectionId::Smtp);
  bool smtpChanged = false;
  // Holds which section, if any, took part of the sender; it picks the SNTP or SYSTEM send below.
  std::optional<ts::SectionId> extensionChanged;

  // A text the device cannot hold is refused whole, never cut: nothing of the page is sent.
  if (record.mailFrom != snapshot.mailFrom) {
    const std::optional<ts::SectionId> place = ts::MailFromExtensionSection(device);
    // A device without an extension section passes an empty span to WriteMailFrom.
    const std::span<BYTE> extension = place ? sections.bytes(*place) : std::span<BYTE>{};
    if (record.mailFrom.size() > ts::MailFromLimit(device) ||
        !ts::WriteMailFrom(smtp, extension, device, record.mailFrom)) {
      context.device.ShowText(TooLongText("Mail from"));
      return 0;
    }
    smtpChanged = true;
    extensionChanged = place;
  }
  const std::optional<bool> texts =
      WriteChangedTexts(sections, context.device,
                        {{record.server, snapshot.mailServer, SmtpMailServer, "Server"},
                         {record.password, snapshot.mailPassword, SmtpMailPassword, "Password"},
                         {record.user, snapshot.mailUser, SmtpMailUser, "User"}});
  if (!texts) return 0;
  smtpChanged |= *texts;
  if (record.verify != snapshot.verify) smtpChanged |= sections.setNumber(SmtpVerify, record.verify);
  if (record.addressListChanged) {
    // Copy of the SMTP bytes taken before the fields are cleared, so loaded addresses can still be
    // copied from their old fields after rows shift.
    const std::vector<BYTE> loaded(smtp.begin(), smtp.end());
    for (int i = 0; i < ts::kAlarmAddressCount; ++i) sections.setText(SmtpAlarmAddress, "", i);
    const std::size_t rows = std::min<std::size_t>(record.addresses.size(), ts::kAlarmAddressCount);
    for (std::size_t row = 0; row < rows; ++row) {
      const int i = static_cast<int>(row);
      // Rows close gaps: an address loaded from field 2 that is now row 1 is copied from field 2
      // into field 1. A missing slot entry counts as -1 and is written anew.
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
