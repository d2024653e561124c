/*
 * Tests CPtzSlaveList: adding at most 30 entries with a bus number, type and kind; making the nth
 * entry of a kind current while remembering the previous index; typed lookups; compacting down to
 * kind-2 entries; and the special-type check. It also covers the panel mode, which reports changes
 * through the RETR indicator and drives the alarm-trigger setting, and reads from another thread
 * while the list is rebuilt.
 */
#include "ptz/ptz_slave_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"

using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;
using tavix::ptz::SLAVE_VALID;
using tavix::ptz::SetRetrIndicator;

namespace {

// Adds entries with bus numbers 1, 2, ... and the given types and kinds.
CPtzSlaveList& fill(CPtzSlaveList& list, std::initializer_list<std::pair<BYTE, WORD>> typeAndKind) {
  // Bus numbers start at 1, so each entry's bus is its position plus one.
  BYTE bus = 1;
  for (const auto& [type, kind] : typeAndKind) list.Add(2400, bus++, type, kind);
  return list;
}

BOOL hasSpecial(std::initializer_list<std::pair<BYTE, WORD>> typeAndKind) {
  CPtzSlaveList list;
  return fill(list, typeAndKind).HasSpecialTypeSlave();
}

// One call to the RETR indicator: the image number and the tooltip text.
struct Shown {
  int image;
  std::string tooltip;
};

}  // namespace

// The 31st Add returns -1 and leaves the count at 30. Each stored entry's flags gain SLAVE_VALID
// on top of its kind.
TEST(CPtzSlaveList, RefusesTheThirtyFirstEntry) {
  CPtzSlaveList list;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(list.Add(0, static_cast<BYTE>(i), 8, SLAVE_KIND2), 0);
  EXPECT_EQ(list.Add(0, 99, 9, SLAVE_KIND2), -1);
  EXPECT_EQ(list.Count(), 30);
  EXPECT_EQ(list.Entry(29).busNumber, 29);
  EXPECT_EQ(list.Entry(29).flags, SLAVE_KIND2 | SLAVE_VALID);
}

// MakeCurrent(kind, n) counts only entries of that kind. With kinds 2, 4, 4, the second kind-4
// entry (n = 1) is list index 2, and type 3 and bus 3 come from that entry.
TEST(CPtzSlaveList, MakeCurrentSelectsTheNthEntryOfTheKind) {
  CPtzSlaveList list;
  fill(list, {{1, SLAVE_KIND2}, {2, SLAVE_KIND4}, {3, SLAVE_KIND4}});
  EXPECT_EQ(list.MakeCurrent(SLAVE_KIND4, 1), 0);
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(list.PreviousIndex(), 0);
  EXPECT_EQ(list.CurrentKind4Index(), 2);
  EXPECT_EQ(list.CurrentKind2Index(), 0);
  EXPECT_EQ(list.GetCurrentType(), 3);
  EXPECT_EQ(list.GetCurrentNumber(), 3);
  EXPECT_EQ(list.CurrentOrdinal(), 1);
  EXPECT_EQ(list.IsCurrentSlave(), 0);

  // The current entry made current again keeps the previous index.
  EXPECT_EQ(list.MakeCurrent(SLAVE_KIND4, 1), 0);
  EXPECT_EQ(list.PreviousIndex(), 0);
  // Switching to a different entry moves the old current index 2 into the previous index.
  EXPECT_EQ(list.MakeCurrent(SLAVE_KIND4, 0), 0);
  EXPECT_EQ(list.PreviousIndex(), 2);
  EXPECT_EQ(list.GetPreviousType(), 3);
}

// A kind with no entries, or an n beyond the matching entries, returns -1 and leaves current and
// previous unchanged.
TEST(CPtzSlaveList, MakeCurrentWithoutAMatchChangesNothing) {
  CPtzSlaveList list;
  fill(list, {{1, SLAVE_KIND4}, {2, SLAVE_KIND4}});
  ASSERT_EQ(list.MakeCurrent(SLAVE_KIND4, 1), 0);
  EXPECT_EQ(list.MakeCurrent(SLAVE_KIND2, 0), -1);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(list.PreviousIndex(), 0);
  EXPECT_EQ(list.MakeCurrent(SLAVE_KIND4, 2), -1);
}

// The At lookups count only entries of their kind: kind-2 types are 6 and 8, so TypeOfKind2At(1)
// is 8 and index 2 gives 0. SetKind4Entry(1, ...) rewrites the second kind-4 entry, which is list
// index 2.
TEST(CPtzSlaveList, TypedLookupsCountValidEntriesOfTheKind) {
  CPtzSlaveList list;
  fill(list, {{5, SLAVE_KIND4}, {6, SLAVE_KIND2}, {7, SLAVE_KIND4}, {8, SLAVE_KIND2}});
  EXPECT_EQ(list.TypeOfKind2At(1), 8);
  EXPECT_EQ(list.TypeOfKind4At(1), 7);
  EXPECT_EQ(list.TypeOfKind2At(2), 0);
  ASSERT_EQ(list.MakeCurrent(SLAVE_KIND2, 1), 0);
  EXPECT_EQ(list.NumberOfCurrentKind2(), 4);
  EXPECT_EQ(list.TypeOfCurrentKind2(), 8);
  EXPECT_EQ(list.IsCurrentSlave(), 1);
  EXPECT_EQ(list.CurrentOrdinal(), 1);
  EXPECT_EQ(list.SetKind4Entry(1, 18, 42), 1);
  EXPECT_EQ(list.TypeOfKind4At(1), 18);
  EXPECT_EQ(list.Entry(2).busNumber, 42);
  // No fifth kind-4 entry exists, yet the return is still 1.
  EXPECT_EQ(list.SetKind4Entry(5, 18, 42), 1);
}

// Compact drops the kind-4 entries and slides the kind-2 entries down, so types 4, 2, 3 become 2,
// 3 and current index 2 becomes 1. All slots past the survivors are cleared to flags 0.
TEST(CPtzSlaveList, CompactKeepsTheKind2EntriesAndTheirSelection) {
  CPtzSlaveList list;
  fill(list, {{4, SLAVE_KIND4}, {2, SLAVE_KIND2}, {3, SLAVE_KIND2}});
  ASSERT_EQ(list.MakeCurrent(SLAVE_KIND4, 0), 0);
  ASSERT_EQ(list.MakeCurrent(SLAVE_KIND2, 1), 0);
  list.Compact();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entry(0).deviceType, 2);
  EXPECT_EQ(list.Entry(1).deviceType, 3);
  EXPECT_EQ(list.CurrentIndex(), 1);
  EXPECT_EQ(list.CurrentKind2Index(), 1);
  EXPECT_EQ(list.PreviousIndex(), 0);
  EXPECT_EQ(list.CurrentKind4Index(), 0);
  for (int i = 2; i < CPtzSlaveList::kMaxEntries; ++i) EXPECT_EQ(list.Entry(i).flags, 0) << i;

  // When a kind-4 entry was current, compaction leaves the current, previous and both kind indices
  // at 0.
  CPtzSlaveList kind4Current;
  fill(kind4Current, {{2, SLAVE_KIND2}, {4, SLAVE_KIND4}, {3, SLAVE_KIND2}});
  ASSERT_EQ(kind4Current.MakeCurrent(SLAVE_KIND2, 1), 0);
  ASSERT_EQ(kind4Current.MakeCurrent(SLAVE_KIND4, 0), 0);
  kind4Current.Compact();
  EXPECT_EQ(kind4Current.CurrentIndex(), 0);
  EXPECT_EQ(kind4Current.CurrentKind2Index(), 0);
  EXPECT_EQ(kind4Current.PreviousIndex(), 0);
  EXPECT_EQ(kind4Current.CurrentKind4Index(), 0);
}

// Types 22 and 23 count as special when added as kind 2, and one such entry among others suffices.
// Type 19 as kind 4 and type 18 as kind 2 do not count.
TEST(CPtzSlaveList, SpecialRecorderTypesCountOnlyAsKind2WithinTheCount) {
  EXPECT_EQ(hasSpecial({{19, SLAVE_KIND4}}), 0);
  EXPECT_EQ(hasSpecial({{8, SLAVE_KIND2}, {22, SLAVE_KIND2}}), 1);
  EXPECT_EQ(hasSpecial({{23, SLAVE_KIND2}}), 1);
  EXPECT_EQ(hasSpecial({{18, SLAVE_KIND2}}), 0);
}

// SetPanelMode returns 1 every time but calls the indicator only when the mode changes: image 1
// with the Enable text, then image 0 with the Disable text. Reset clears the mode and empties the
// list.
TEST(CPtzSlaveList, PanelModeShowsOnlyChangesAndResetClearsIt) {
  std::vector<Shown> shown;
  SetRetrIndicator([&](int image, std::string_view tooltip) { shown.push_back({image, std::string(tooltip)}); });
  CPtzSlaveList list;
  EXPECT_EQ(list.SetPanelMode(1), 1);
  EXPECT_EQ(list.SetPanelMode(1), 1);
  EXPECT_EQ(list.GetPanelMode(), 1);
  EXPECT_EQ(list.SetPanelMode(0), 1);
  // The indicator is removed before the checks so that no later call writes into the local vector.
  SetRetrIndicator(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].image, 1);
  EXPECT_EQ(shown[0].tooltip, "R.E.T.R.(Enable)");
  EXPECT_EQ(shown[1].image, 0);
  EXPECT_EQ(shown[1].tooltip, "R.E.T.R.(Disable)");

  list.SetPanelMode(1);
  list.Reset();
  EXPECT_EQ(list.GetPanelMode(), 0);
  EXPECT_EQ(list.Count(), 0);
}

// With m_bRetrAlarmRecord set, the first SetPanelMode(1) leaves m_bAlarmTriggerRecord at 0 and the
// second sets it to 1. After m_bRetrAlarmRecord is cleared, SetPanelMode(0) gives 0.
TEST(CPtzSlaveList, AlarmRecordingFollowsTheSwitchAsItStoodBefore) {
  tavix::test::ScopedKernelObject app;
  app.settings().m_bRetrAlarmRecord = 1;
  app.settings().m_bAlarmTriggerRecord = 1;
  CPtzSlaveList& list = app->C_ControlD;
  list.SetPanelMode(1);
  EXPECT_EQ(app.settings().m_bAlarmTriggerRecord.load(), 0);
  list.SetPanelMode(1);
  EXPECT_EQ(app.settings().m_bAlarmTriggerRecord.load(), 1);
  app.settings().m_bRetrAlarmRecord = 0;
  list.SetPanelMode(0);
  EXPECT_EQ(app.settings().m_bAlarmTriggerRecord.load(), 0);
}

namespace {

// The re-login rebuilds the list while the stream thread asks it for the alarm gate.
// ThreadSanitizer reports any access outside the list's lock.
TEST(PtzSlaveListThreads, RebuildWhileTheStreamThreadReads) {
  CPtzSlaveList list;
  std::atomic<bool> done{false};
  // After a special slave is seen, the current type read next must be 0 or 19; any other value
  // would mean a half-built list was observed.
  std::thread reader([&] {
    while (!done) {
      const BOOL special = list.HasSpecialTypeSlave();
      const BYTE type = list.GetCurrentType();
      ASSERT_TRUE(special == 0 || type == 0 || type == 19);
    }
  });
  // Each round empties the list and rebuilds a single current kind-2 entry of type 19.
  for (int round = 0; round < 2000; ++round) {
    list.Reset();
    list.Add(0, 0, 19, SLAVE_KIND2);
    list.MakeCurrent(SLAVE_KIND2, 0);
  }
  done = true;
  reader.join();
  // The final round leaves that type-19 kind-2 entry in place, and it counts as special.
  EXPECT_EQ(list.HasSpecialTypeSlave(), 1);
}

}  // namespace
