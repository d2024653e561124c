#pragma once

#include <array>
#include <ctime>
#include <string>

#include "platform/types.h"
#include "stream/sch_record.h"

// The schedule table's rules: periods of whole minutes in local time, kept in order of
// their start, without overlaps. Times are 64-bit seconds, so periods after 2038 sort right.
namespace tavix::stream {

using ScheduleTable = std::array<ScheduleWindow, 10>;

struct SchedulePeriod {
  std::time_t start = 0;
  std::time_t end = 0;
};

enum class ScheduleResult { Stored, Wrong, Covered, TooMany };

// Local time of a date at hour and minute, second 0, with the system's daylight saving.
std::time_t LocalMinute(int year, int month, int day, int hour, int minute);
// "YYYY.MM.DD hh:mm:ss" in local time.
std::string FormatScheduleTime(std::time_t time);

// Wrong when the period does not end after it starts; Covered when it touches or overlaps a
// used entry other than `skip`.
ScheduleResult CheckPeriod(const ScheduleTable& table, DWORD count, SchedulePeriod period, int skip = -1);
// Orders the used entries by start.
void SortSchedule(ScheduleTable& table, DWORD count);

// Checks the period and stores it in the first free entry, sorted; the count grows by one.
ScheduleResult AddPeriod(ScheduleTable& table, DWORD& count, SchedulePeriod period);
// Checks the period against every other entry and puts it in place of entry `index`, sorted.
ScheduleResult EditPeriod(ScheduleTable& table, DWORD count, int index, SchedulePeriod period);
// Removes entry `index`: the later entries move down and the last used one is cleared.
void DeletePeriod(ScheduleTable& table, DWORD& count, int index);

}  // namespace tavix::stream
