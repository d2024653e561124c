// R.E.T.R., Schedule Record and Video Setting exist, but no family's sheet shows them and APPLY
// never reaches the image-size block.
#include <gtest/gtest.h>

#include <QComboBox>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "sysdlg/sheet/apply_walk.h"
#include "sysdlg/sheet/family_pages.h"
#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/sheet/page_rows.h"

using namespace tavix::sysdlg;

namespace {

// The three pages that have page code but appear on no sheet.
constexpr PageNumber kUnopened[] = {PageNumber::Retr, PageNumber::ScheduleRecord, PageNumber::VideoSetting};

// Checks each of these pages against every model, both linked and unlinked, and against every
// apply slot. It has a page maker but no store function, and no sheet or slot refers to it.
TEST(UnopenedPages, EachHasItsPageButNoFamilyListsIt) {
  const char* models[] = {"K41R", "K43R", "K45R", "K47R", "P20T", "H61N", "H63N", "H65N", "X99Z"};
  for (PageNumber number : kUnopened) {
    EXPECT_NE(PartsOf(number).makePage, nullptr) << RowOf(number).caption;
    EXPECT_EQ(PartsOf(number).store, nullptr) << RowOf(number).caption;
    for (const char* model : models)
      for (bool linked : {false, true}) {
        const auto pages = SheetPagesOf(model, linked);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), number), 0) << model << " " << RowOf(number).caption;
      }
    for (const ApplySlot& slot : kApplySlots) EXPECT_NE(slot.page, number) << RowOf(number).caption;
  }
}

class UnopenedApply : public tavix::test::PageContextFixture {};

TEST_F(UnopenedApply, ApplyLeavesTheImageSizeBlockAndTheStreamAlone) {
  // All three pages made and changed, as if their windows existed.
  std::vector<std::unique_ptr<PageRecord>> records;
  std::vector<std::unique_ptr<ConfigPage>> widgets;
  WalkPages pages{};
  app->w_ImageWidth = 704;
  app->w_ImageHeight = 480;
  // Loaded before the pages are made so the snapshot matches the 704 x 480 size set just above.
  snapshot = LoadPagesFromConfig(sections, *app);
  for (PageNumber number : kUnopened) {
    const PageParts& parts = PartsOf(number);
    records.push_back(parts.makeRecord(*app));
    widgets.emplace_back(parts.makePage(*records.back(), context, nullptr));
    widgets.back()->load();
    // Each page goes into its own index, just as an opened page would, so RunApplySlots would
    // reach it if any slot named it.
    pages[static_cast<std::size_t>(IndexOf(number))] = {records.back().get(), widgets.back().get(), parts.store};
  }
  // The last page made is Video Setting; changing its resolution list is the change that must not
  // reach the image-size block.
  auto* resolution = widgets.back()->control<QComboBox>(1195);
  ASSERT_NE(resolution, nullptr);
  resolution->setCurrentIndex(2);
  // A byte copy taken before apply, so any write to the block shows up in the memcmp below.
  BYTE before[sizeof app->cfg_ImageSize];
  std::memcpy(before, app->cfg_ImageSize, sizeof before);

  ApplyMarks marks;
  StoreContext store{snapshot, sections, device, marks, *app};
  // Runs each family's apply slots over the same pages, so a slot in any of these families that
  // touched the block would fail the test.
  for (auto family : {tavix::sections::kFamilyDvr, tavix::sections::kFamilyK47R, tavix::sections::kFamilyH6N,
                      tavix::sections::kFamilyP20T})
    RunApplySlots(pages, family, store);
  EXPECT_EQ(std::memcmp(before, app->cfg_ImageSize, sizeof before), 0);
  EXPECT_EQ(app->w_ImageWidth, 704);
  // Apply sent no commands or messages to the device.
  EXPECT_TRUE(device.events.empty());
}

}  // namespace
