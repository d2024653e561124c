/*
 * Tests AddressBook, a list of IPRecordEntry rows with a selection and a scroll position that
 * moves with it. Each test fills a book with Load, drives one operation, then reads count(),
 * entries(), selection(), scrollPosition() and scrollEnabled(). An operation that succeeds returns
 * 0, and one that refuses returns one of the kMsg constants. In the Add cases a refusal leaves the
 * rows and the selection as they were.
 */
#include "login/address_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tavix::login::AddressBook;
using tavix::login::IPRecordEntry;

namespace {

// Rows are named u0, u1, … and share host and port "80", so only the user tells them apart.
std::vector<IPRecordEntry> book(int count) {
  std::vector<IPRecordEntry> entries;
  for (int i = 0; i < count; ++i) entries.push_back({"u" + std::to_string(i), "10.0.0.1", "", "80"});
  return entries;
}

TEST(AddressBook, LoadSelectsTheLastEntry) {
  AddressBook b;
  b.Load(book(3));
  // Load selects the last row (3 rows → index 2), the scroll position follows it, and three rows
  // leave scrolling off.
  EXPECT_EQ(b.selection(), 2);
  EXPECT_EQ(b.scrollPosition(), 2);
  EXPECT_FALSE(b.scrollEnabled());
  b.Load({});
  EXPECT_EQ(b.selection(), AddressBook::kNoSelection);
}

TEST(AddressBook, AddChecksTheEntryRow) {
  struct Case {
    IPRecordEntry entry;
    int port;
    unsigned message;
  };
  // Empty user or host gives kMsgEmptyEntry, and a port outside 1..9999 gives kMsgPortRange; 1 and
  // 9999 pass while 0 and 10000 fail. The third field may be empty.
  const Case cases[] = {
      {{"admin", "10.0.0.9", "c", ""}, 80, 0},
      {{"", "10.0.0.9", "c", ""}, 80, AddressBook::kMsgEmptyEntry},
      {{"admin", "", "c", ""}, 80, AddressBook::kMsgEmptyEntry},
      {{"admin", "10.0.0.9", "c", ""}, 0, AddressBook::kMsgPortRange},
      {{"admin", "10.0.0.9", "c", ""}, 10000, AddressBook::kMsgPortRange},
      {{"admin", "10.0.0.9", "", ""}, 1, 0},
      {{"admin", "10.0.0.9", "", ""}, 9999, 0},
  };
  for (const auto& c : cases) {
    AddressBook b;
    b.Load(book(2));
    EXPECT_EQ(b.Add(c.entry, c.port), c.message) << c.entry.user << ' ' << c.port;
    // Success grows the two rows to three and selects the new last one (index 2); a refusal keeps
    // two rows with index 1 selected.
    EXPECT_EQ(b.count(), c.message ? 2 : 3);
    EXPECT_EQ(b.selection(), c.message ? 1 : 2);
    if (!c.message) {
      // The int port is stored as its decimal string, e.g. 9999 → "9999".
      EXPECT_EQ(b.entries().back().port, std::to_string(c.port));
    }
  }
}

TEST(AddressBook, TheEleventhEntryEnablesTheScrollBarAndDeletingBackDisablesIt) {
  AddressBook b;
  b.Load(book(10));
  EXPECT_FALSE(b.scrollEnabled());
  // Ten rows fit without the scroll bar and the eleventh turns it on; deleting that row turns it
  // off and selects the new last row, 9.
  ASSERT_EQ(b.Add({"x", "10.0.0.2", "", ""}, 80), 0u);
  EXPECT_TRUE(b.scrollEnabled());
  EXPECT_EQ(b.Delete(), 0u);
  EXPECT_EQ(b.count(), 10);
  EXPECT_FALSE(b.scrollEnabled());
  EXPECT_EQ(b.selection(), 9);

  b.Load(book(11));
  EXPECT_TRUE(b.scrollEnabled());
}

TEST(AddressBook, EditReplacesUncheckedAndKeepsTheSelection) {
  AddressBook b;
  b.Load(book(3));
  b.SelectFromList(1);
  EXPECT_EQ(b.CheckSelection(), 0u);
  // Replace skips Add's checks: port 0, which Add refuses, is stored as "0", and the selection
  // stays at 1.
  b.Replace(1, {"new", "host", "note", ""}, 0);
  EXPECT_EQ(b.entries()[1], (IPRecordEntry{"new", "host", "note", "0"}));
  EXPECT_EQ(b.selection(), 1);
  b.SelectFromList(AddressBook::kNoSelection);
  EXPECT_EQ(b.CheckSelection(), AddressBook::kMsgSelectSetting);
}

TEST(AddressBook, DeleteNeedsASelectionAndEmptiesCleanly) {
  AddressBook b;
  b.Load({});
  EXPECT_EQ(b.Delete(), AddressBook::kMsgSelectSetting);
  b.Load(book(2));
  b.SelectFromList(0);
  // Deleting row 0 shifts u1 down. The second Delete needs no new SelectFromList, so the selection
  // stays on a row until the book is empty.
  EXPECT_EQ(b.Delete(), 0u);
  EXPECT_EQ(b.entries()[0].user, "u1");
  EXPECT_EQ(b.Delete(), 0u);
  EXPECT_EQ(b.count(), 0);
  EXPECT_EQ(b.selection(), AddressBook::kNoSelection);
  EXPECT_EQ(b.Delete(), AddressBook::kMsgSelectSetting);
}

TEST(AddressBook, SelectNeedsASelection) {
  AddressBook b;
  unsigned message = 0;
  b.Load({});
  // Select answers through the out parameter. Because Load selects the last row, two rows give
  // kChosen and reset the message to 0.
  EXPECT_EQ(b.Select(message), AddressBook::SelectResult::kNone);
  EXPECT_EQ(message, AddressBook::kMsgSelectItem);
  b.Load(book(2));
  EXPECT_EQ(b.Select(message), AddressBook::SelectResult::kChosen);
  EXPECT_EQ(message, 0u);
}

TEST(AddressBook, ScrollMovesTheSelectionWithinTheBook) {
  using C = AddressBook::ScrollCode;
  struct Case {
    C code;
    int thumb;
    int start;
    int want;
  };
  // With 12 rows (0..11), a line moves by 1 and a page by 5, and both clamp at the ends: 3 → 0 and
  // 9 → 11. The thumb codes take the thumb value clamped into 0..11 (40 → 11, -3 → 0), and kOther
  // changes nothing.
  const Case cases[] = {
      {C::kLineUp, 0, 5, 4},      {C::kLineDown, 0, 5, 6},       {C::kPageUp, 0, 5, 0},
      {C::kPageUp, 0, 3, 0},      {C::kPageDown, 0, 5, 10},      {C::kPageDown, 0, 9, 11},
      {C::kLineDown, 0, 11, 11},  {C::kLineUp, 0, 0, 0},         {C::kThumbTrack, 7, 0, 7},
      {C::kThumbPosition, 40, 0, 11}, {C::kThumbPosition, -3, 4, 0}, {C::kOther, 0, 6, 6},
  };
  for (const auto& c : cases) {
    AddressBook b;
    b.Load(book(12));
    b.SelectFromList(c.start);
    b.Scroll(c.code, c.thumb);
    EXPECT_EQ(b.scrollPosition(), c.want) << static_cast<int>(c.code) << " from " << c.start;
    EXPECT_EQ(b.selection(), c.want) << static_cast<int>(c.code) << " from " << c.start;
  }
  AddressBook empty;
  // Scrolling an empty book still leaves no selection.
  empty.Scroll(C::kLineDown, 0);
  EXPECT_EQ(empty.selection(), AddressBook::kNoSelection);
}

}  // namespace
