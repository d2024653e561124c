/*
 * Checks RunApplySlots, the walk that calls the page stores during Apply, and PppoeRuleAllows.
 * Walk gives every slot a NumberedRecord and the RecordingStore function, and gives only the
 * listed pages a CountingPage window. A test can then read back which stores ran, in what order,
 * and how often each window saved. WalkContext holds the device, snapshot, sections, marks and
 * kernel object that a StoreContext refers to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "sections/field_descriptor.h"
#include "sysdlg/sheet/apply_walk.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/ddns_record.h"
#include "sysdlg/sheet/family_pages.h"
#include "sysdlg/pages/network/network_record.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/recording_device.h"

using namespace tavix::sysdlg;
using tavix::sections::FieldId;
using enum tavix::sysdlg::PageNumber;
using tavix::test::RecordingDevice;

namespace {

struct CountingPage : ConfigPage {
  CountingPage() : ConfigPage(nullptr) {}
  void load() override {}
  // Counts save calls; load does nothing.
  void save() override { ++saves; }
  int saves = 0;
};

struct NumberedRecord : PageRecord {
  explicit NumberedRecord(PageNumber n) : number(n) {}
  PageNumber number;
};

std::vector<PageNumber>& Stored() {
  // Shared by every run, so each test clears it before walking.
  static std::vector<PageNumber> stored;
  return stored;
}

int RecordingStore(PageRecord& record, StoreContext&) {
  const PageNumber number = static_cast<NumberedRecord&>(record).number;
  Stored().push_back(number);
  // Only the Network store returns 1, so the walk's result shows whether that store ran.
  return number == Network ? 1 : 0;
}

// Every page of the sheet has a record and a store; the listed ones have a window.
class Walk {
 public:
  // Slot i holds the record numbered i. Windows are set only for the listed numbers; the other
  // slots stay null.
  explicit Walk(const std::vector<PageNumber>& shown) {
    for (int i = 0; i < kPageCount; ++i) {
      records_.push_back(std::make_unique<NumberedRecord>(static_cast<PageNumber>(i)));
      pages[static_cast<std::size_t>(i)] = {records_.back().get(), nullptr, &RecordingStore};
    }
    for (PageNumber number : shown) {
      widgets_.push_back(std::make_unique<CountingPage>());
      pages[static_cast<std::size_t>(number)].page = widgets_.back().get();
    }
  }
  int saves(PageNumber number) const {
    auto* page = static_cast<CountingPage*>(pages[static_cast<std::size_t>(number)].page);
    // -1 marks a slot that has no window.
    return page ? page->saves : -1;
  }
  WalkPages pages;

 private:
  std::vector<std::unique_ptr<PageRecord>> records_;
  std::vector<std::unique_ptr<CountingPage>> widgets_;
};

// A store context over a fresh shared state, recording what the stores send.
struct WalkContext {
  RecordingDevice device;
  ConfigSnapshot snapshot;
  tavix::test::ScopedKernelObject app;
  SectionSet sections{*app};
  ApplyMarks marks;
  // Members are built in declaration order, so app exists before sections, and every part exists
  // before context refers to it.
  StoreContext context{snapshot, sections, device, marks, *app};
};

struct FamilyCase {
  std::string_view productId;
  tavix::sections::Family family;
  std::vector<PageNumber> stored;
};

TEST(ApplyWalk, CallsTheStoresOfShownPagesInSlotOrder) {
  const FamilyCase kCases[] = {
      {"K41R", tavix::sections::kFamilyDvr,
       {Account, Alarm, Mail, Ftp, Device, Detection, Camera, Ddns, General, TimerRecord, Date, RecordSetting,
        Network}},
      {"K47R", tavix::sections::kFamilyK47R, {Account, Alarm, Mail, Ftp, Ddns, Peripheral, Sntp, General, Network}},
      {"P20T", tavix::sections::kFamilyP20T, {Account, Alarm, Mail, Ftp, Ddns, Sntp, Network}},
      {"H61N", tavix::sections::kFamilyH6N, {Account, Alarm, Mail, Ftp}},
  };
  for (const auto& c : kCases) {
    Walk walk(SheetPagesOf(c.productId, true));
    WalkContext walkContext;
    Stored().clear();
    std::vector<PageNumber> ran;
    // ran collects the pages the walk visited, and it must match what the stores recorded.
    const int network = RunApplySlots(walk.pages, c.family, walkContext.context, &ran);
    EXPECT_EQ(Stored(), c.stored) << c.productId;
    EXPECT_EQ(ran, c.stored) << c.productId;
    // The H61N walk reaches no Network store, so its result is 0.
    EXPECT_EQ(network, c.family == tavix::sections::kFamilyH6N ? 0 : 1) << c.productId;
    // The General page's controls are saved on every family that has it, stored or not.
    EXPECT_EQ(walk.saves(General), 1) << c.productId;
    // FilePath has a window, but the walk does not save its controls.
    EXPECT_EQ(walk.saves(FilePath), 0) << c.productId;
  }
}

TEST(ApplyWalk, SkipsPagesWithoutAWindowAndPagesNotBuilt) {
  Walk walk({Ftp, Network, Mail});
  // Mail has a window but no store, so it is saved once yet not stored. Slots without a window are
  // neither saved nor stored.
  walk.pages[static_cast<std::size_t>(Mail)].store = nullptr;
  WalkContext walkContext;
  Stored().clear();
  RunApplySlots(walk.pages, tavix::sections::kFamilyDvr, walkContext.context);
  EXPECT_EQ(Stored(), (std::vector<PageNumber>{Ftp, Network}));
  EXPECT_EQ(walk.saves(Mail), 1);
}

TEST(ApplyWalk, PppoeNeedsDynamicDnsFromShownPagesElseFromTheSections) {
  struct Case {
    int networkType;  // -1: the Network page has no window
    int ddnsEnable;   // -1: the DDNS page has no window
    int sectionType, sectionDdns;
    bool allows;
  };
  // Only IP type 1 needs DDNS, and a shown page's value replaces the section's. {0,-1,1,0} allows
  // because the Network page's 0 overrides the section's 1. {-1,0,1,1} refuses because the DDNS
  // page's 0 overrides the section's 1. Type 2 passes with DDNS off.
  constexpr Case kCases[] = {
      {-1, -1, 0, 0, true}, {-1, -1, 1, 0, false}, {-1, -1, 1, 1, true},  {1, -1, 0, 0, false},
      {1, 1, 0, 0, true},   {0, -1, 1, 0, true},   {-1, 0, 1, 1, false}, {2, 0, 1, 0, true},
  };
  for (const auto& c : kCases) {
    tavix::test::ScopedKernelObject app;
    app->str_ProductID.set("K41R");
    app->str_FWVersion.set("1046");
    SectionSet sections(*app);
    sections.setNumber(FieldId::IpType, c.sectionType);
    sections.setNumber(FieldId::SmtpDdnsEnable, c.sectionDdns);
    NetworkRecord network;
    network.ipType = static_cast<BYTE>(c.networkType);
    DdnsRecord ddns;
    ddns.ddnsEnable = c.ddnsEnable;
    EXPECT_EQ(PppoeRuleAllows(c.networkType < 0 ? nullptr : &network, c.ddnsEnable < 0 ? nullptr : &ddns, sections),
              c.allows)
        << c.networkType << " " << c.ddnsEnable << " " << c.sectionType << " " << c.sectionDdns;
  }
}

}  // namespace
