#pragma once

#include <array>
#include <optional>
#include <string_view>

class CCgiQuery;

namespace tavix::net {

// The recorder's clock and daylight-saving rule, named after the reply's keys and in
// their order.
enum DvrDateField {
  kDateYear, kDateMonth, kDateDay, kDateHour, kDateMinute, kDateSecond, kDateFormat, kDateDaylightSaving,
  kDateStartWeekIndex, kDateStartDayOfWeek, kDateStartMonth, kDateStartHour, kDateStartMinute,
  kDateEndWeekIndex, kDateEndDayOfWeek, kDateEndMonth, kDateEndHour, kDateEndMinute,
  kDateAdjustHour, kDateAdjustMinute, kDateFieldCount
};

inline constexpr std::array<std::string_view, kDateFieldCount> kDvrDateKeys = {
    "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "FORMAT", "DAYLIGHTSAVING",
    "STARTWEEKINDEX", "STARTDAYOFWEEK", "STARTMONTH", "STARTHOUR", "STARTMINUTE",
    "ENDWEEKINDEX", "ENDDAYOFWEEK", "ENDMONTH", "ENDHOUR", "ENDMINUTE", "ADJUSTHOUR", "ADJUSTMINUTE"};

using DvrDateValues = std::array<int, kDateFieldCount>;

// Each key at its first occurrence anywhere in the reply (so "DAY" is read inside a
// "DAYLIGHTSAVING" that comes first); a key missing or without its ";" keeps the value.
// The date and time fields keep 16 bits, the others 8.
void ParseDvrDateReply(std::string_view reply, DvrDateValues& values);

// The date picker's display format for a FORMAT value (C locale: "MMM" is "Jan").
std::string_view DvrDateFormatText(int format);

// What the page shows when APPLY reads it. A list left without a selection (-1) and a
// date or time the user did not edit count as unchanged, so a value the page could not
// show is never sent as a change.
struct DvrDateControls {
  std::optional<std::array<int, 6>> dateTime;  // year, month, day, hour, minute, second when edited or shown
  int format = -1;
  int daylightSaving = 0;
  int startWeek = -1, startDay = -1, startMonth = -1;
  int endWeek = -1, endDay = -1, endMonth = -1;
  std::optional<std::array<int, 2>> start, end, adjust;  // hour, minute
};

struct DvrDateChange {
  DvrDateValues sent{};  // every value of the request
  int dayOfWeek = 0;
  bool chDate = false, chFormat = false, chDaylight = false, chDaylightTime = false;
  bool any() const { return chDate || chFormat || chDaylight || chDaylightTime; }
};

// Compares the controls with the values read; `read` takes the new date, time and
// daylight-saving times as the page stores them.
DvrDateChange CompareDvrDate(DvrDateValues& read, const DvrDateControls& controls);

// "/SetDvrDate.cgi": Cookie (when there is one), then every value in its fixed order.
void AddSetDvrDateParams(CCgiQuery& query, std::string_view sessionId, const DvrDateChange& change);

// 0 Sunday ... 6 Saturday; -1 for a date that does not exist.
int DayOfWeek(int year, int month, int day);

}  // namespace tavix::net
