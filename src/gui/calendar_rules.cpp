/*
 * Date arithmetic behind the drop-down calendar, with no widget. Month lengths and weekdays feed
 * FillDayGrid, which lays one month into 42 cells. CalendarTarget turns a button id into the next
 * date to show. Rule 1 is the Gregorian count throughout.
 */
#include "gui/calendar_rules.h"

#include <algorithm>

int GetDaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && tavix::gui::IsLeapYear(year, 1)) return 29;
  return kDays[month - 1];
}

namespace tavix::gui {

bool IsLeapYear(int year, int rule) {
  if (rule == 1) return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
  return year % 4 == 0;
}

int DayOfWeek(int day, int month, int year, int rule) {
  // January and February count as months 11 and 12 of the year before (a = 1), and m is the
  // month's day offset. Example, 1 Jan 2000: 1+1999+499-19+4+28 = 2512, and 2512 % 7 = 6,
  // Saturday.
  const int a = (14 - month) / 12;
  const int y = year - a;
  const int m = (372 - ((14 - month) % 12) * 31) / 12;
  if (rule == 1) return (day + y + y / 4 - y / 100 + y / 400 + m) % 7;
  return (day + y + y / 4 + m + 5) % 7;
}

int FirstDayOfWeek(const QLocale& locale) { return static_cast<int>(locale.firstDayOfWeek()) % 7; }

DayGrid FillDayGrid(QDate shown, QDate today, int firstDay) {
  DayGrid grid{};
  // Example: 1 Jan 2000 is 6, so weeks from Monday (1) give lead (6-1+7) % 7 = 5 and put day 1 in
  // cell 5.
  const int lead = (DayOfWeek(1, shown.month(), shown.year(), 1) - firstDay + 7) % 7;
  const int days = GetDaysInMonth(shown.month(), shown.year());
  for (int day = 1; day <= days; ++day) {
    // The highest index is lead 6 + 31 - 1 = 36, so 42 cells always hold the month; cells not
    // written stay Empty.
    DayCell& cell = grid[static_cast<std::size_t>(lead + day - 1)];
    cell.day = day;
    cell.state = day == shown.day() ? CellState::Selected : CellState::Day;
    cell.today = today == QDate(shown.year(), shown.month(), day);
  }
  return grid;
}

QDateTime CalendarTarget(const QDateTime& shown, int buttonId, QDate today) {
  int year = shown.date().year();
  int month = shown.date().month();
  int day = shown.date().day();
  switch (buttonId) {
    case kCalendarToday:
      year = today.year();
      month = today.month();
      day = today.day();
      break;
    case kCalendarPrevMonth:
      if (--month < 1) month = 12, --year;
      break;
    case kCalendarNextMonth:
      if (++month > 12) month = 1, ++year;
      break;
    case kCalendarPrevYear:
      --year;
      break;
    case kCalendarNextYear:
      ++year;
      break;
    default:
      return shown;
  }
  // From 31 March, the previous month is February 2023 with 28 days, so the day becomes 28.
  day = std::min(day, GetDaysInMonth(month, year));
  const QTime time(shown.time().hour(), shown.time().minute(), 0);
  return QDateTime(QDate(year, month, day), time, shown.timeSpec());
}

}  // namespace tavix::gui
