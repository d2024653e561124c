/*
 * Picks the fixed DDNS provider from the capability bits, writes the DDNS page's changed values
 * into the DNS and SMTP sections, and then sends them. A value is written only when it differs
 * from the snapshot. A section counts as changed only when setNumber, WriteChangedTexts or setText
 * report a write. DNS is sent first, and a failed DNS send shows 4012 and returns before SMTP is
 * sent.
 */
#include <optional>

#include "sections/field_descriptor.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/ddns_provider.h"
#include "sysdlg/pages/network/ddns_record.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/text_writes.h"
#include "app/kernel_object.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

// Bit 0x200 is tested first, so a capability with both bits set gets the first pair. Neither bit
// gives a null key and label, which leaves the list in charge.
FixedDdnsProvider FixedProviderOf(DWORD capability) {
  if (capability & 0x200) return {"quillmoorwatch", "KAVEL"};
  if (capability & 0x80) return {"tarnwoven", "TARNWOVEN"};
  return {};
}

int StoreDdns(DdnsRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  bool dnsChanged = false;
  if (record.dnsServer != snapshot.dnsServer) dnsChanged |= sections.setNumber(DnsServer, record.dnsServer);
  if (record.dnsAuto != snapshot.dnsAuto) dnsChanged |= sections.setNumber(DnsAuto, record.dnsAuto);

  bool smtpChanged = false;
  if (record.ddnsEnable != snapshot.ddnsEnable) smtpChanged |= sections.setNumber(SmtpDdnsEnable, record.ddnsEnable);
  const std::optional<bool> texts =
      WriteChangedTexts(sections, context.device,
                        {{record.ddnsUser, snapshot.ddnsUser, SmtpDdnsUser, "User Name"},
                         {record.ddnsPassword, snapshot.ddnsPassword, SmtpDdnsPassword, "Password"},
                         {record.ddnsDomain, snapshot.ddnsDomain, SmtpDdnsDomain, "Domain"}});
  // A refused text returns before any send, so any DNS changes already written are not sent
  // either.
  if (!texts) return 0;
  smtpChanged |= *texts;
  if (record.providerIndex != snapshot.ddnsProviderIndex) {
    const FixedDdnsProvider fixed = FixedProviderOf(context.app.dw_Capability);
    std::string_view key;
    // A fixed key wins over the list position. An index outside the three keys, such as 3 or -1,
    // leaves key empty, and that empty text goes to setText.
    if (fixed.key)
      key = fixed.key;
    else if (record.providerIndex >= 0 && record.providerIndex < static_cast<int>(kDdnsProviderKeys.size()))
      key = kDdnsProviderKeys[static_cast<std::size_t>(record.providerIndex)];
    smtpChanged |= sections.setText(SmtpDdnsProvider, key);
  }

  if (dnsChanged && !context.device.SendSection(ts::SectionId::Dns)) {
    context.device.ShowMessage(4012);
    return 0;
  }
  if (smtpChanged && !context.device.SendSection(ts::SectionId::Smtp)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
