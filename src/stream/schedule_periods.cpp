/*
 * Keeps up to ten schedule windows in a table whose used entries sit at the front, sorted by
 * start. AddPeriod and EditPeriod first run CheckPeriod. It refuses a period that does not end
 * after it starts, and any period that touches or overlaps another used window. They then write
 * the period into a free entry and re-sort. DeletePeriod shifts the later entries down instead.
 * Every function takes the caller's entry count, which Used clamps to the table size.
 */
#include "stream/schedule_periods.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tavix::stream {
namespace {

// Searches the whole table, not only the counted entries, for the first entry whose dwUsed is 0,
// and returns its index; -1 when all ten are in use.
int FirstFree(const ScheduleTable& table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].dwUsed == 0) return static_cast<int>(i);
  return -1;
}

// Clamps the count to the table's size, so a count of 12 reads as 10 and no loop runs past the
// array's end.
DWORD Used(const ScheduleTable& table, DWORD count) { return std::min<DWORD>(count, static_cast<DWORD>(table.size())); }

// Closes the gap at `index` among the first `used` entries and clears the last of them.
void RemoveEntry(ScheduleTable& table, DWORD used, int index) {
  // With used 3 and index 0, entry 0 takes entry 1 and entry 1 takes entry 2, and then entry 2 is
  // cleared.
  for (DWORD i = static_cast<DWORD>(index); i + 1 < used; ++i) table[i] = table[i + 1];
  if (used > 0) table[used - 1] = {};
}

}  // namespace

std::time_t LocalMinute(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // -1 lets mktime decide whether daylight saving applies on that date; out-of-range fields such
  // as minute 60 are carried into the next hour.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::string FormatScheduleTime(std::time_t time) {
  std::tm tm{};
  localtime_r(&time, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%.4d.%.2d.%.2d %.2d:%.2d:%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

ScheduleResult CheckPeriod(const ScheduleTable& table, DWORD count, SchedulePeriod period, int skip) {
  if (period.start >= period.end) return ScheduleResult::Wrong;
  const DWORD used = Used(table, count);
  for (DWORD i = 0; i < used; ++i) {
    if (static_cast<int>(i) == skip || table[i].dwUsed == 0) continue;
    const ScheduleWindow& entry = table[i];
    // Start is below end here, so a period is clear only when it lies wholly after or wholly
    // before the entry. Sharing an endpoint counts as Covered: 11:00-12:00 against 10:00-11:00 is
    // refused.
    const bool after = period.start > entry.tEnd && period.end > entry.tEnd;
    const bool before = period.start < entry.tStart && period.end < entry.tStart;
    if (!after && !before) return ScheduleResult::Covered;
  }
  return ScheduleResult::Stored;
}

void SortSchedule(ScheduleTable& table, DWORD count) {
  const DWORD used = Used(table, count);
  for (DWORD i = 0; i < used; ++i)
    for (DWORD j = i + 1; j < used; ++j)
      if (table[i].tStart > table[j].tStart) std::swap(table[i], table[j]);
}

ScheduleResult AddPeriod(ScheduleTable& table, DWORD& count, SchedulePeriod period) {
  const ScheduleResult check = CheckPeriod(table, count, period);
  if (check != ScheduleResult::Stored) return check;
  const int free = FirstFree(table);
  if (free < 0) return ScheduleResult::TooMany;
  table[static_cast<std::size_t>(free)] = {period.start, period.end, 1};
  SortSchedule(table, count + 1);
  ++count;
  return ScheduleResult::Stored;
}

ScheduleResult EditPeriod(ScheduleTable& table, DWORD count, int index, SchedulePeriod period) {
  const DWORD used = Used(table, count);
  if (index < 0 || static_cast<DWORD>(index) >= used) return ScheduleResult::Wrong;
  const ScheduleResult check = CheckPeriod(table, count, period, index);
  if (check != ScheduleResult::Stored) return check;
  RemoveEntry(table, used, index);
  table[static_cast<std::size_t>(FirstFree(table))] = {period.start, period.end, 1};
  SortSchedule(table, count);
  return ScheduleResult::Stored;
}

void DeletePeriod(ScheduleTable& table, DWORD& count, int index) {
  const DWORD used = Used(table, count);
  if (index < 0 || static_cast<DWORD>(index) >= used) return;
  RemoveEntry(table, used, index);
  --count;
}

}  // namespace tavix::stream
