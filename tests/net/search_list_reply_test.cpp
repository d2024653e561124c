/*
 * Tests three things: how a search-list reply page is parsed into 16-byte records, the cells and
 * recording pick built from one record, and the row filters. A page begins with four bytes, the
 * third and fourth holding a little-endian byte count, followed by the 16-byte records. The
 * helpers below build such bytes so each case only names a record count and a claimed length.
 */
#include "net/search_list_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tavix::net::FiltersForListType;
using tavix::net::ParseSearchListPage;
using tavix::net::RecordCellsOf;
using tavix::net::RecordFilters;
using tavix::net::SearchListRecord;
using tavix::net::VisibleRecords;

namespace {

// Puts the event code at byte 7 and year, month, day, hour, minute, second at bytes 8 to 13,
// leaving the rest zero; year() later reports 26 as 2026.
std::string record(int code, int year = 26, int month = 11, int day = 2, int hour = 3, int minute = 4, int second = 5) {
  std::string r(16, '\0');
  r[7] = static_cast<char>(code);
  r[8] = static_cast<char>(year);
  r[9] = static_cast<char>(month);
  r[10] = static_cast<char>(day);
  r[11] = static_cast<char>(hour);
  r[12] = static_cast<char>(minute);
  r[13] = static_cast<char>(second);
  return r;
}

// The claimed length is stored low byte at 2 and high byte at 3, and record codes cycle through 0
// to 15.
std::string page(int records, unsigned claimedBytes) {
  std::string body(4, '\0');
  body[2] = static_cast<char>(claimedBytes & 0xFF);
  body[3] = static_cast<char>(claimedBytes >> 8);
  for (int i = 0; i < records; ++i) body += record(i % 16);
  return body;
}

// Copies the first 16 bytes into a record directly, without going through the page parser.
SearchListRecord parsed(const std::string& bytes) {
  SearchListRecord r;
  for (std::size_t i = 0; i < 16; ++i) r.bytes[i] = static_cast<BYTE>(bytes[i]);
  return r;
}

TEST(SearchListPage, TakesRecordsTheCountClaims) {
  struct Case {
    const char* what;
    std::string body;
    std::optional<std::size_t> records;  // nothing: a failed request
  };
  // The record count is the claimed bytes over 16, rounded down, so 40 gives 2. A claim past the
  // body fails, even one byte past, as 65 with 64 bytes of records does. A page shorter than four
  // bytes fails, and at most 127 records are taken from a page.
  const Case cases[] = {
      {"twenty", page(20, 320), 20},
      {"count not a multiple of 16", page(3, 40), 2},
      {"empty page", page(0, 0), 0},
      {"200 records: the first 127", page(200, 3200), 127},
      {"claims more than the body holds", page(4, 80), std::nullopt},
      {"claims one byte more", page(4, 65), std::nullopt},
      {"under four bytes", std::string(3, '\0'), std::nullopt},
  };
  for (const auto& c : cases) {
    auto records = ParseSearchListPage(c.body);
    ASSERT_EQ(records.has_value(), c.records.has_value()) << c.what;
    if (records) {
      EXPECT_EQ(records->size(), *c.records) << c.what;
    }
  }
}

TEST(SearchListPage, RecordKeepsItsBytes) {
  // The header claims 16 bytes, and the one record appended after it supplies them.
  auto records = ParseSearchListPage(page(0, 16) + record(17, 26, 12, 31, 23, 59, 58));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].event_code(), 17);
  EXPECT_EQ((*records)[0].year(), 2026);
  EXPECT_EQ((*records)[0].second(), 58);
}

TEST(RecordList, CellsAndPicksFollowTheEventClass) {
  struct Case {
    int code;
    const char* event;
    const char* channel;
    BYTE kind;
    BYTE pickedChannel;
  };
  // The event class follows the code's high nibble and the channel its low nibble plus one: 3 is
  // ALARM on 4, 17 is MOTION on 2, 15 is ALARM on 16, and 64 gives empty cells. Only alarm and
  // motion picks carry a channel; timer and unknown codes both pick kind 0.
  const Case cases[] = {
      {3, "ALARM", " 4", 0, 4},   {17, "MOTION", " 2", 1, 2}, {32, "TIMER", "ALL", 0, 0},
      {48, "MANUAL", "ALL", 3, 0}, {240, "SYSTEM", "ALL", 15, 0}, {64, "", "", 0, 0},
      {15, "ALARM", "16", 0, 16},
  };
  for (const auto& c : cases) {
    auto r = parsed(record(c.code, 26, 1, 9, 7, 5, 3));
    // The 3 is the row number, printed two wide as " 3".
    auto cells = RecordCellsOf(r, 3);
    EXPECT_EQ(cells.number, " 3") << c.code;
    EXPECT_EQ(cells.event, c.event) << c.code;
    EXPECT_EQ(cells.channel, c.channel) << c.code;
    // The year is printed with 2000 added and two spaces before the time, while the pick keeps the
    // raw year 26.
    EXPECT_EQ(cells.time, "2026-01-09  07:05:03") << c.code;
    auto pick = tavix::net::PickRecording(r, 2);
    EXPECT_EQ(pick.kind, c.kind) << c.code;
    EXPECT_EQ(pick.channel, c.pickedChannel) << c.code;
    EXPECT_EQ(pick.hddIndex, 2) << c.code;
    EXPECT_EQ(pick.year, 26) << c.code;
    EXPECT_EQ(pick.second, 3) << c.code;
  }
}

TEST(RecordList, FiltersShowRowsOfTheirClassesAndTimerOnlyWithAllFour) {
  std::vector<SearchListRecord> records;
  for (int code : {3, 17, 32, 48, 240, 64}) records.push_back(parsed(record(code)));
  struct Case {
    const char* what;
    RecordFilters filters;
    std::vector<std::size_t> rows;
  };
  // The filters read alarm, manual, motion, system in order. Timer code 32 shows only when all
  // four are set, and code 64 never shows.
  const Case cases[] = {
      {"all four", {true, true, true, true}, {0, 1, 2, 3, 4}},
      {"alarm cleared", {false, true, true, true}, {1, 3, 4}},
      {"manual only", {false, true, false, false}, {3}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleRecords(records, c.filters), c.rows) << c.what;
}

TEST(RecordList, SecondVisibleRowAfterAFilterChangeIsTheSecondPassingRecording) {
  std::vector<SearchListRecord> records;
  for (int code : {3, 17, 5, 48, 18}) records.push_back(parsed(record(code)));
  // Only motion is set, so rows index records 1 and 4, and the second row skips the alarm code 5
  // that sits between them.
  auto rows = VisibleRecords(records, {false, false, true, false});
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(records[rows[1]].event_code(), 18);
}

TEST(RecordList, ListTypeSetsFiltersAndGreysTheOthers) {
  struct Case {
    int type;
    RecordFilters on;
    RecordFilters disabled;
  };
  // Type 0 turns all filters on and greys none, types 1 to 4 turn on manual, system, alarm or
  // motion alone and grey the other three, and type 5 turns all off and greys none.
  const Case cases[] = {
      {0, {true, true, true, true}, {}},
      {1, {false, true, false, false}, {true, false, true, true}},
      {2, {false, false, false, true}, {true, true, true, false}},
      {3, {true, false, false, false}, {false, true, true, true}},
      {4, {false, false, true, false}, {true, true, false, true}},
      {5, {}, {}},
  };
  auto same = [](const RecordFilters& a, const RecordFilters& b) {
    return a.alarm == b.alarm && a.manual == b.manual && a.motion == b.motion && a.system == b.system;
  };
  for (const auto& c : cases) {
    auto f = FiltersForListType(c.type);
    EXPECT_TRUE(same(f.on, c.on)) << c.type;
    EXPECT_TRUE(same(f.disabled, c.disabled)) << c.type;
  }
}

}  // namespace
