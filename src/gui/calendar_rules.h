#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <array>

// Days, weekdays and the month grid of the drop-down calendar, without a window.

// Days of a month (1-12); February has 29 in a leap year of the Gregorian rule.
int GetDaysInMonth(int month, int year);

namespace tavix::gui {

// Rule 1: the Gregorian leap year; any other rule: every fourth year.
bool IsLeapYear(int year, int rule);
// 0 Sunday to 6 Saturday; rule 1 Gregorian, any other rule the Julian count.
int DayOfWeek(int day, int month, int year, int rule);

// First day of the week, 0 Sunday to 6 Saturday, as the locale has it.
int FirstDayOfWeek(const QLocale& locale);

enum class CellState { Selected = 0, Day = 1, Empty = 2 };

struct DayCell {
  int day = 0;
  CellState state = CellState::Empty;
  bool today = false;
};

using DayGrid = std::array<DayCell, 42>;

// The month of `shown` as six weeks starting at `firstDay` (0 Sunday): leading cells up to
// the 1st and the cells after the last day are empty; the shown day is selected.
DayGrid FillDayGrid(QDate shown, QDate today, int firstDay);

// The grid column that holds Sundays when weeks start at `firstDay`.
inline int SundayColumn(int firstDay) { return (7 - firstDay) % 7; }

// The calendar's buttons, by control id.
constexpr int kCalendarToday = 8580;
constexpr int kCalendarPrevMonth = 8581;
constexpr int kCalendarNextMonth = 8582;
constexpr int kCalendarPrevYear = 8583;
constexpr int kCalendarNextYear = 8584;

// Where a calendar button leads from `shown`: hour and minute kept, seconds 0, the day cut
// to the target month's length. An unknown id returns `shown`.
QDateTime CalendarTarget(const QDateTime& shown, int buttonId, QDate today);

}  // namespace tavix::gui
