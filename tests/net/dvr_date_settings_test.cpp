/*
 * Tests how a DVR date reply is read into the value array and how the page's controls are compared
 * with those values. That comparison decides which change flags the SetDvrDate query carries; the
 * tests also turn a format code into its text. The parser finds a key name anywhere in the reply,
 * so the order of the keys decides which entry a short key reads.
 */
#include "net/dvr_date_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "net/cgi_command_table.h"
#include "net/cgi_query.h"

using namespace tavix::net;

namespace {

// Each short key comes before the longer keys that contain it: DAY before DAYLIGHTSAVING, HOUR
// before STARTHOUR, MINUTE before STARTMINUTE. So every key finds its own entry.
constexpr const char* kShortKeysFirst =
    "YEAR=2026;MONTH=11;DAY=23;HOUR=14;MINUTE=35;SECOND=50;FORMAT=0;DAYLIGHTSAVING=1;STARTWEEKINDEX=1;"
    "STARTDAYOFWEEK=0;STARTMONTH=2;STARTHOUR=2;STARTMINUTE=0;ENDWEEKINDEX=4;ENDDAYOFWEEK=0;ENDMONTH=9;ENDHOUR=3;"
    "ENDMINUTE=0;ADJUSTHOUR=1;ADJUSTMINUTE=0;";

TEST(DvrDateReply, ReadsEachKeyAtItsFirstOccurrence) {
  struct Case {
    const char* what;
    std::string reply;
    int field;
    int want;
  };
  // A key is matched inside a longer name: DAY hits DAYLIGHTSAVING first and reads 0, and HOUR
  // hits STARTHOUR and takes its 2. Values are cut to the field's width, so FORMAT 258 keeps 258 &
  // 0xFF = 2.
  const Case cases[] = {
      {"short keys first", kShortKeysFirst, kDateDay, 23},
      {"DAYLIGHTSAVING before DAY", "DAYLIGHTSAVING=1;DAY=23;", kDateDay, 0},
      {"STARTHOUR before HOUR reads its value", "STARTHOUR=2;HOUR=14;", kDateHour, 2},
      {"a last item without its ; runs to the end", "YEAR=2026", kDateYear, 2026},
      {"an absent key keeps the value", "MONTH=11;", kDateYear, 77},
      {"8-bit field keeps the low byte", "FORMAT=258;", kDateFormat, 2},
      {"16-bit field keeps 16 bits", "YEAR=2026;", kDateYear, 2026},
  };
  for (const auto& c : cases) {
    DvrDateValues values{};
    // The preset year shows whether an absent key leaves its slot untouched.
    values[kDateYear] = 77;
    ParseDvrDateReply(c.reply, values);
    EXPECT_EQ(values[static_cast<std::size_t>(c.field)], c.want) << c.what;
  }
}

// The controls as the page fills them from the values read.
DvrDateControls shown(const DvrDateValues& v) {
  // A format code above 2 has no list entry and shows as -1; every other value is copied as read.
  DvrDateControls c;
  c.dateTime = std::array<int, 6>{v[kDateYear], v[kDateMonth], v[kDateDay], v[kDateHour], v[kDateMinute], v[kDateSecond]};
  c.format = v[kDateFormat] <= 2 ? v[kDateFormat] : -1;
  c.daylightSaving = v[kDateDaylightSaving];
  c.startWeek = v[kDateStartWeekIndex];
  c.startDay = v[kDateStartDayOfWeek];
  c.startMonth = v[kDateStartMonth];
  c.endWeek = v[kDateEndWeekIndex];
  c.endDay = v[kDateEndDayOfWeek];
  c.endMonth = v[kDateEndMonth];
  c.start = std::array<int, 2>{v[kDateStartHour], v[kDateStartMinute]};
  c.end = std::array<int, 2>{v[kDateEndHour], v[kDateEndMinute]};
  c.adjust = std::array<int, 2>{v[kDateAdjustHour], v[kDateAdjustMinute]};
  return c;
}

DvrDateValues read() {
  DvrDateValues v{};
  ParseDvrDateReply(kShortKeysFirst, v);
  return v;
}

TEST(DvrDateApply, UntouchedPageChangesNothing) {
  auto values = read();
  EXPECT_FALSE(CompareDvrDate(values, shown(values)).any());
}

TEST(DvrDateApply, EndMonthAloneSendsOnlyTheRuleFlag) {
  auto values = read();
  auto controls = shown(values);
  controls.endMonth = 10;
  auto change = CompareDvrDate(values, controls);
  CCgiQuery query(kCgiSetDvrDate);
  AddSetDvrDateParams(query, "S1", change);
  // Every value is sent, but only CHDAYLIGHTTIME is 1. DAYOFWEEK=1 comes from 23 November 2026, a
  // Monday, counting Sunday as 0.
  EXPECT_EQ(query.Target(),
            "/SetDvrDate.cgi?Cookie=S1&YEAR=2026&MONTH=11&DAY=23&DAYOFWEEK=1&HOUR=14&MINUTE=35&SECOND=50&FORMAT=0&"
            "DAYLIGHTSAVING=1&CHDATE=0&CHFORMAT=0&CHDAYLIGHT=0&CHDAYLIGHTTIME=1&STARTWEEKINDEX=1&STARTDAYOFWEEK=0&"
            "STARTMONTH=2&STARTHOUR=2&STARTMINUTE=0&ENDWEEKINDEX=4&ENDDAYOFWEEK=0&ENDMONTH=10&ENDHOUR=3&ENDMINUTE=0&"
            "ADJUSTHOUR=1&ADJUSTMINUTE=0");
}

TEST(DvrDateApply, ValuesTheControlsCannotShowCountAsUnchanged) {
  struct Case {
    const char* what;
    int field;
    int value;
  };
  const Case cases[] = {
      {"FORMAT 3", kDateFormat, 3},
      {"week index 5", kDateStartWeekIndex, 5},
      {"month 12", kDateEndMonth, 12},
      {"day 0 (no date)", kDateDay, 0},
  };
  for (const auto& c : cases) {
    auto values = read();
    values[static_cast<std::size_t>(c.field)] = c.value;
    auto controls = shown(values);
    // A control at -1, or a cleared picker, shows no entry, so the value read is sent back
    // unchanged and raises no flag.
    if (c.field == kDateStartWeekIndex) controls.startWeek = -1;
    if (c.field == kDateEndMonth) controls.endMonth = -1;
    if (c.field == kDateDay) controls.dateTime.reset();  // the picker could not show it
    auto change = CompareDvrDate(values, controls);
    EXPECT_FALSE(change.any()) << c.what;
    EXPECT_EQ(change.sent[static_cast<std::size_t>(c.field)], c.value) << c.what;
  }
}

TEST(DvrDateApply, NewDateIsStoredAndFlagged) {
  auto values = read();
  auto controls = shown(values);
  controls.dateTime = std::array<int, 6>{2027, 1, 2, 3, 4, 5};
  auto change = CompareDvrDate(values, controls);
  // CompareDvrDate writes the picked date back into the values, and only the date flag rises.
  EXPECT_TRUE(change.chDate);
  EXPECT_FALSE(change.chDaylightTime);
  EXPECT_EQ(values[kDateYear], 2027);
  EXPECT_EQ(change.dayOfWeek, 6);  // 2 January 2027 is a Saturday
}

TEST(DvrDateFormat, UsesTheFormatTableWithItsFallback) {
  EXPECT_EQ(DvrDateFormatText(0), "yyyy - MMM - dd");
  EXPECT_EQ(DvrDateFormatText(1), "MMM - dd - yyyy");
  EXPECT_EQ(DvrDateFormatText(2), "dd - MMM - yyyy");
  // Code 3 has no entry of its own and falls back to the text of code 0.
  EXPECT_EQ(DvrDateFormatText(3), "yyyy - MMM - dd");
}

}  // namespace
