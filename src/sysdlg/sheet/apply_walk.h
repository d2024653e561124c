#pragma once

#include <array>
#include <functional>
#include <vector>

#include "sections/section_device.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

class SectionSet;
struct NetworkRecord;
struct DdnsRecord;

// One slot of APPLY's walk: the page whose store it calls, and the families it runs for. A slot
// with `saveElsewhere` still saves its page's controls on the other families (the General page).
struct ApplySlot {
  PageNumber page;
  unsigned families;
  bool saveElsewhere = false;
};

// The 15 slots in the order APPLY calls them.
extern const std::array<ApplySlot, 15> kApplySlots;

// A page as the walk sees it: its record, its widget while its window exists (else null), its store.
struct WalkPage {
  PageRecord* record = nullptr;
  ConfigPage* page = nullptr;
  PageStore store = nullptr;
};
using WalkPages = std::array<WalkPage, kPageCount>;

// APPLY's first step: PPPoE needs dynamic DNS. The IP type and the DDNS switch come from the pages'
// records when their windows exist, else from "IP" and "SMTP"; false when PPPoE is chosen with
// DDNS off.
bool PppoeRuleAllows(const NetworkRecord* shownNetwork, const DdnsRecord* shownDdns, const SectionSet& sections);

// Runs the slots for the device's family: each saves and stores its page only when the page's window
// exists; a failed send is the store's to report, and the walk goes on. Returns the Network store's
// result (0 when it did not run). `ran` receives the pages whose stores ran, in order. When
// `goesOn` is given and says no before a slot (the sheet has ended), the walk stops there.
int RunApplySlots(const WalkPages& pages, tavix::sections::Family family, StoreContext& context,
                  std::vector<PageNumber>* ran = nullptr, const std::function<bool()>& goesOn = {});

}  // namespace tavix::sysdlg
