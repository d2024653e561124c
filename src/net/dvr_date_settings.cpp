/*
 * Reads a DVR's date settings from a reply, compares them with the dialog's controls, and writes
 * the parameters of the set request. ParseDvrDateReply fills DvrDateValues. CompareDvrDate adopts
 * the edited date and times into `read`, then builds the outgoing values and change flags.
 * AddSetDvrDateParams writes that result into the CGI query.
 */
#include "net/dvr_date_settings.h"

#include <chrono>

#include "net/cgi_query.h"
#include "net/reply_items.h"

namespace tavix::net {

void ParseDvrDateReply(std::string_view reply, DvrDateValues& values) {
  for (int field = 0; field < kDateFieldCount; ++field) {
    auto item = FindReplyItem(reply, kDvrDateKeys[static_cast<std::size_t>(field)]);
    // A missing key leaves that value as it was before the call.
    if (!item) continue;
    int number = ReplyItemNumber(*item);
    // Values up to kDateSecond keep 16 bits and the rest keep 8. For example, 300 read as the
    // format becomes 44.
    values[static_cast<std::size_t>(field)] = field <= kDateSecond ? (number & 0xFFFF) : (number & 0xFF);
  }
}

std::string_view DvrDateFormatText(int format) {
  switch (format) {
    case 1: return "MMM - dd - yyyy";
    case 2: return "dd - MMM - yyyy";
    // Format 0 and any unknown format show year first.
    default: return "yyyy - MMM - dd";
  }
}

int DayOfWeek(int year, int month, int day) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // An impossible date such as February 30 gives -1. Otherwise the result runs from Sunday = 0 to
  // Saturday = 6.
  if (!date.ok()) return -1;
  return static_cast<int>(weekday(sys_days(date)).c_encoding());
}

namespace {

// A list index replaces the value read only when the list has a selection.
bool takeIndex(int index, int& field) {
  // A negative index means the list has no selection, so the value read is kept.
  if (index < 0 || index == field) return false;
  field = index;
  return true;
}

bool takeTime(const std::optional<std::array<int, 2>>& time, int& hour, int& minute) {
  if (!time || ((*time)[0] == hour && (*time)[1] == minute)) return false;
  hour = (*time)[0];
  minute = (*time)[1];
  return true;
}

}  // namespace

DvrDateChange CompareDvrDate(DvrDateValues& read, const DvrDateControls& c) {
  DvrDateChange change;
  if (c.dateTime) {
    // chDate turns true on any difference in the first six values, and then all six are copied
    // from the control.
    for (int i = 0; i < 6; ++i) {
      if ((*c.dateTime)[static_cast<std::size_t>(i)] != read[static_cast<std::size_t>(i)]) change.chDate = true;
    }
    if (change.chDate) {
      for (int i = 0; i < 6; ++i) read[static_cast<std::size_t>(i)] = (*c.dateTime)[static_cast<std::size_t>(i)];
    }
  }
  // The copy is taken after the date is adopted, so the edited date goes out with the request.
  DvrDateValues sent = read;
  // A negative format means no selection, so the value read is sent.
  change.chFormat = c.format >= 0 && c.format != read[kDateFormat];
  if (change.chFormat) sent[kDateFormat] = c.format;
  change.chDaylight = c.daylightSaving != read[kDateDaylightSaving];
  // The daylight-saving value is always sent from the control, changed or not.
  sent[kDateDaylightSaving] = c.daylightSaving;
  bool rule = false;
  rule |= takeIndex(c.startWeek, sent[kDateStartWeekIndex]);
  rule |= takeIndex(c.startDay, sent[kDateStartDayOfWeek]);
  rule |= takeIndex(c.startMonth, sent[kDateStartMonth]);
  rule |= takeIndex(c.endWeek, sent[kDateEndWeekIndex]);
  rule |= takeIndex(c.endDay, sent[kDateEndDayOfWeek]);
  rule |= takeIndex(c.endMonth, sent[kDateEndMonth]);
  // Edited times are written into `read`, unlike the list indexes, and the loop below copies them
  // into `sent`.
  rule |= takeTime(c.start, read[kDateStartHour], read[kDateStartMinute]);
  rule |= takeTime(c.end, read[kDateEndHour], read[kDateEndMinute]);
  rule |= takeTime(c.adjust, read[kDateAdjustHour], read[kDateAdjustMinute]);
  for (int f : {kDateStartHour, kDateStartMinute, kDateEndHour, kDateEndMinute, kDateAdjustHour, kDateAdjustMinute}) {
    sent[static_cast<std::size_t>(f)] = read[static_cast<std::size_t>(f)];
  }
  change.chDaylightTime = rule;
  change.sent = sent;
  const int weekday = DayOfWeek(sent[kDateYear], sent[kDateMonth], sent[kDateDay]);
  // An invalid date sends day of week 0.
  change.dayOfWeek = weekday < 0 ? 0 : weekday;
  return change;
}

void AddSetDvrDateParams(CCgiQuery& query, std::string_view sessionId, const DvrDateChange& c) {
  // The Cookie parameter is added only when there is a session id.
  if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
  const auto& v = c.sent;
  query.AddParam("YEAR", v[kDateYear]);
  query.AddParam("MONTH", v[kDateMonth]);
  query.AddParam("DAY", v[kDateDay]);
  query.AddParam("DAYOFWEEK", c.dayOfWeek);
  query.AddParam("HOUR", v[kDateHour]);
  query.AddParam("MINUTE", v[kDateMinute]);
  query.AddParam("SECOND", v[kDateSecond]);
  query.AddParam("FORMAT", v[kDateFormat]);
  query.AddParam("DAYLIGHTSAVING", v[kDateDaylightSaving]);
  query.AddParam("CHDATE", c.chDate ? 1 : 0);
  query.AddParam("CHFORMAT", c.chFormat ? 1 : 0);
  query.AddParam("CHDAYLIGHT", c.chDaylight ? 1 : 0);
  query.AddParam("CHDAYLIGHTTIME", c.chDaylightTime ? 1 : 0);
  // Every value from kDateStartWeekIndex to the end is sent under its reply key, whatever the
  // change flags say.
  for (int f = kDateStartWeekIndex; f < kDateFieldCount; ++f) {
    query.AddParam(kDvrDateKeys[static_cast<std::size_t>(f)], v[static_cast<std::size_t>(f)]);
  }
}

}  // namespace tavix::net
