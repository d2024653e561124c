/*
 * Holds the table of APPLY's slots and walks it in table order. For each slot whose page has both
 * a widget and a record, the page saves its controls into the record. Its store then sends only
 * when the device's family is among the slot's families. The PPPoE check reads the same values
 * from a shown page's record when there is one, and from the stored sections otherwise.
 */
#include "sysdlg/sheet/apply_walk.h"

#include "sections/field_descriptor.h"
#include "sysdlg/pages/network/ddns_record.h"
#include "sysdlg/pages/network/network_record.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {

namespace {
using enum PageNumber;
constexpr unsigned kAll = ts::kAnyFamily;
// Slots marked with this run only on the K47R and P20T families.
constexpr unsigned kServers = ts::kFamilyK47R | ts::kFamilyP20T;
constexpr unsigned kDvr = ts::kFamilyDvr;
}  // namespace

// The order here is the order the stores send in. General saves on every family but stores only on
// DVR and K47R. Network runs last and on every family except H6N.
const std::array<ApplySlot, 15> kApplySlots{{
    {Account, kAll},
    {Alarm, kAll},
    {Mail, kAll},
    {Ftp, kAll},
    {Device, kAll},
    {Detection, kAll},
    {Camera, kAll},
    {Ddns, kAll},
    {Peripheral, kServers},
    {Sntp, kServers},
    {General, ts::kFamilyDvr | ts::kFamilyK47R, true},
    {TimerRecord, kDvr},
    {Date, kDvr},
    {RecordSetting, kDvr},
    {Network, kAll & ~ts::kFamilyH6N},
}};

bool PppoeRuleAllows(const NetworkRecord* shownNetwork, const DdnsRecord* shownDdns, const SectionSet& sections) {
  const std::int64_t ipType = shownNetwork ? shownNetwork->ipType : sections.number(ts::FieldId::IpType).value_or(0);
  const std::int64_t ddns =
      shownDdns ? shownDdns->ddnsEnable : sections.number(ts::FieldId::SmtpDdnsEnable).value_or(0);
  // Only IP type 1 together with DDNS 0 is refused. For example, 1 and 1 passes, and a missing
  // field reads 0 and passes.
  return !(ipType == 1 && ddns == 0);
}

int RunApplySlots(const WalkPages& pages, ts::Family family, StoreContext& context, std::vector<PageNumber>* ran,
                  const std::function<bool()>& goesOn) {
  int networkResult = 0;
  for (const ApplySlot& slot : kApplySlots) {
    // The check runs before every slot, the first one included, so an ended sheet may run no store
    // at all.
    if (goesOn && !goesOn()) break;
    const WalkPage& page = pages[static_cast<std::size_t>(slot.page)];
    if (!page.page || !page.record) continue;
    const bool runs = (slot.families & family) != 0;
    // A slot outside the family is skipped entirely unless it is marked saveElsewhere.
    if (!runs && !slot.saveElsewhere) continue;
    page.page->save();
    // A saveElsewhere slot outside the family stops here, after the save, so its record is updated
    // but nothing is sent.
    if (!runs || !page.store) continue;
    const int result = page.store(*page.record, context);
    if (ran) ran->push_back(slot.page);
    // Only the Network store's result is kept; if that slot never runs, the walk returns 0.
    if (slot.page == Network) networkResult = result;
  }
  return networkResult;
}

}  // namespace tavix::sysdlg
