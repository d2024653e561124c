/*
 * Checks the calendar's pure date rules without a window: month lengths, leap years and weekdays
 * under a rule number, the 42-cell day grid, and the date each navigation button moves to. In
 * these rows rule 1 behaves as the Gregorian calendar, and weekdays count 0 for Sunday.
 */
#include "gui/calendar_rules.h"

#include <gtest/gtest.h>

using namespace tavix::gui;

namespace {

// One row: a month from 1 to 12 (0 and 13 are probes), a year, and the expected number of days.
struct MonthCase {
  int month, year, days;
};

// 2000 is leap because it divides by 400. 1900 and 2100 divide by 100 and not by 400, so they are
// not. A month outside 1..12 gives 0 days.
TEST(CalendarRules, MonthLengthsFollowTheGregorianLeapRule) {
  const MonthCase cases[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2100, 28}, {2, 2008, 29}, {2, 2007, 28},
                             {1, 2007, 31}, {4, 2007, 30}, {12, 2099, 31}, {13, 2007, 0}, {0, 2007, 0}};
  for (const MonthCase& c : cases) EXPECT_EQ(GetDaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

// One row: a year, the rule number passed in, and whether that year should be leap.
struct LeapCase {
  int year, rule;
  bool leap;
};

// Only rule 1 drops the century years: rule 0 makes 1900 leap and rule 2 makes 2100 leap, as every
// fourth year is.
TEST(CalendarRules, LeapYearsByEitherRule) {
  const LeapCase cases[] = {{2000, 1, true}, {1900, 1, false}, {2100, 1, false}, {2004, 1, true}, {2007, 1, false},
                            {1900, 0, true}, {2100, 2, true},  {2007, 0, false}};
  for (const LeapCase& c : cases) EXPECT_EQ(IsLeapYear(c.year, c.rule), c.leap) << c.year << " rule " << c.rule;
}

// One row: a date, the rule, and the expected weekday with 0 meaning Sunday.
struct WeekdayCase {
  int day, month, year, rule, weekday;
};

// Under rule 0 a day number falls 13 days later in real time, so its weekday moves forward by 13
// mod 7. For 1 March 2007 that is (4 + 13) % 7 = 3.
TEST(CalendarRules, WeekdaysByEitherRule) {
  const WeekdayCase cases[] = {
      {1, 3, 2007, 1, 4},   // a Thursday
      {1, 1, 2000, 1, 6},   // a Saturday
      {29, 2, 2008, 1, 5},  // a Friday
      {1, 1, 1900, 1, 1},   // a Monday
      {31, 12, 2099, 1, 4},
      // The Julian count runs 13 days behind in these centuries.
      {1, 3, 2007, 0, (4 + 13) % 7},
      {1, 1, 2000, 0, (6 + 13) % 7},
  };
  // QDate counts Sunday as 7, so % 7 maps it to 0 for the cross-check against Qt's own Gregorian
  // weekday.
  for (const WeekdayCase& c : cases) {
    EXPECT_EQ(DayOfWeek(c.day, c.month, c.year, c.rule), c.weekday) << c.day << "." << c.month << "." << c.year;
    if (c.rule == 1) {
      EXPECT_EQ(QDate(c.year, c.month, c.day).dayOfWeek() % 7, c.weekday);
    }
  }
}

// The arguments are the selected date, today and the first weekday, where 0 is Sunday. 1 March
// 2007 is a Thursday (4), so day d sits at index 3 + d. That puts the 15th at 18, today (the 2nd)
// at 5 and the 31st at 34, and leaves 35 empty.
TEST(CalendarRules, MarchTwoThousandSevenLeavesFourEmptyCellsOnASundayWeek) {
  const DayGrid grid = FillDayGrid(QDate(2007, 3, 15), QDate(2007, 3, 2), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid[i].state, CellState::Empty) << i;
  EXPECT_EQ(grid[4].day, 1);
  EXPECT_EQ(grid[4 + 14].state, CellState::Selected);
  EXPECT_TRUE(grid[5].today);
  EXPECT_EQ(grid[4 + 30].day, 31);
  EXPECT_EQ(grid[4 + 31].state, CellState::Empty);
}

// With 1 (Monday) as the first day, Thursday the 1st moves to index 3, and Sunday's column becomes
// the last one, 6.
TEST(CalendarRules, AMondayWeekStartsTheGridOnMondayWithSundaysInTheLastColumn) {
  const DayGrid grid = FillDayGrid(QDate(2007, 3, 1), QDate(2000, 1, 1), 1);
  // Thursday the 1st sits under Thursday, the fourth column of a Monday week.
  EXPECT_EQ(grid[3].day, 1);
  EXPECT_EQ(grid[2].state, CellState::Empty);
  EXPECT_EQ(SundayColumn(1), 6);
  EXPECT_EQ(grid[6].day, 4);  // 4 March 2007 was a Sunday
  EXPECT_EQ(SundayColumn(0), 0);
  // A month starting on the week's first day has no empty cell before it.
  EXPECT_EQ(FillDayGrid(QDate(2007, 1, 1), QDate(), 1)[0].day, 1);
}

// One row: the date and time shown, the button id pressed, and the date and time expected after
// the press.
struct TargetCase {
  QDateTime shown;
  int button;
  QDateTime target;
};

// Moving by month or year clamps the day to the target month's length and drops the seconds
// (10:20:30 becomes 10:20). Today takes the date from `today` and keeps the time. An id that is
// not a calendar button, such as 1, returns the shown value unchanged, seconds included.
TEST(CalendarRules, ButtonsKeepTheTimeAndCutTheDayToTheMonth) {
  const QDate today(2010, 6, 15);
  const TargetCase cases[] = {
      {QDateTime(QDate(2007, 1, 31), QTime(10, 20, 30)), kCalendarNextMonth, QDateTime(QDate(2007, 2, 28), QTime(10, 20))},
      {QDateTime(QDate(2008, 1, 31), QTime(0, 0)), kCalendarNextMonth, QDateTime(QDate(2008, 2, 29), QTime(0, 0))},
      {QDateTime(QDate(2008, 2, 29), QTime(8, 5)), kCalendarNextYear, QDateTime(QDate(2009, 2, 28), QTime(8, 5))},
      {QDateTime(QDate(2008, 2, 29), QTime(8, 5)), kCalendarPrevYear, QDateTime(QDate(2007, 2, 28), QTime(8, 5))},
      {QDateTime(QDate(2007, 1, 10), QTime(1, 2)), kCalendarPrevMonth, QDateTime(QDate(2006, 12, 10), QTime(1, 2))},
      {QDateTime(QDate(2007, 12, 10), QTime(1, 2)), kCalendarNextMonth, QDateTime(QDate(2008, 1, 10), QTime(1, 2))},
      {QDateTime(QDate(2007, 12, 10), QTime(1, 2)), kCalendarToday, QDateTime(QDate(2010, 6, 15), QTime(1, 2))},
      {QDateTime(QDate(2007, 12, 10), QTime(1, 2, 3)), 1, QDateTime(QDate(2007, 12, 10), QTime(1, 2, 3))},
  };
  for (const TargetCase& c : cases)
    EXPECT_EQ(CalendarTarget(c.shown, c.button, today), c.target) << c.shown.toString().toStdString() << " " << c.button;
}

}  // namespace
