/*
 * Drives a real CCalendarWnd popup while the wall clock is pinned to noon on 15 March 2007.
 * RecordingOwner counts what the calendar reports back through the CalendarOwner calls. Mouse
 * presses land at cell centres taken from cellRect, and buttons are found by an object name equal
 * to their id. The tests check the layout, navigation, the two ways the popup closes, and how a
 * Monday-first locale places Sunday.
 */
#include "gui/calendar_wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

#include "platform/wall_clock.h"

using namespace tavix::gui;

namespace {

// Records each owner call. `open` starts true, so a test can see that ClearDropDownOpen was
// called.
class RecordingOwner : public CalendarOwner {
 public:
  void SetValueFromCalendar(const QDateTime& date) override { values.push_back(date); }
  int CloseCalendar() override {
    ++closes;
    return 1;
  }
  void ClearDropDownOpen() override { open = false; }

  std::vector<QDateTime> values;
  int closes = 0;
  bool open = true;
};

// Each test builds its own calendar and resets the owner's records after CreateDropDown, so only
// what the test's own action sends is counted.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 15 March 2007, 12:00 local time.
    const std::time_t now = QDateTime(QDate(2007, 3, 15), QTime(12, 0)).toSecsSinceEpoch();
    tavix::platform::setWallNow([now] { return now; });
  }
  // The clock hook is cleared and the default locale put back to C. Without this, a later test
  // would inherit the fake time or the US or German locale.
  void TearDown() override {
    tavix::platform::setWallNow({});
    QLocale::setDefault(QLocale::c());
  }

  // Sends only a press with no release; the tests expect the calendar to act on the press alone.
  static void click(CCalendarWnd& calendar, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, calendar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&calendar, &press);
  }
  // Finds the button whose object name is its id in decimal and clicks it.
  static void press(CCalendarWnd& calendar, int id) {
    calendar.findChild<QPushButton*>(QString::number(id))->click();
  }
  // Scans the 6-by-7 grid for the first cell showing `day`, or returns -1.
  static int cellOfDay(const CCalendarWnd& calendar, int day) {
    for (int i = 0; i < 42; ++i)
      if (calendar.cells()[static_cast<std::size_t>(i)].day == day) return i;
    return -1;
  }

  RecordingOwner owner;
};

// In the US locale weeks start on Sunday, so the 15th lands at 4 + 14, as in the rule tests. The
// five buttons ids 8580–8584 must sit at these exact rects in the 200 by 180 popup.
TEST_F(CalendarTest, OpensAtTheClocksDateWithItsControls) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  CCalendarWnd calendar;
  ASSERT_TRUE(calendar.CreateDropDown(10, 10, &owner));
  EXPECT_EQ(calendar.size(), QSize(200, 180));
  EXPECT_TRUE(calendar.windowFlags().testFlag(Qt::Popup));
  EXPECT_EQ(calendar.GetShownDate().date(), QDate(2007, 3, 15));
  const int today = cellOfDay(calendar, 15);
  EXPECT_EQ(today, 4 + 14);
  EXPECT_TRUE(calendar.cells()[static_cast<std::size_t>(today)].today);
  EXPECT_EQ(calendar.cells()[static_cast<std::size_t>(today)].state, CellState::Selected);
  struct ButtonRow {
    int id;
    QRect geometry;
  };
  const ButtonRow rows[] = {{8580, QRect(5, 5, 25, 15)},
                            {8581, QRect(35, 5, 15, 15)},
                            {8582, QRect(117, 5, 15, 15)},
                            {8583, QRect(133, 5, 15, 15)},
                            {8584, QRect(180, 5, 15, 15)}};
  for (const ButtonRow& row : rows) {
    auto* button = calendar.findChild<QPushButton*>(QString::number(row.id));
    ASSERT_NE(button, nullptr) << row.id;
    EXPECT_EQ(button->geometry(), row.geometry) << row.id;
  }
}

// Month and year buttons clamp the day and drop the seconds. Today reports the clock's date to the
// owner, yet none of the three closes the window.
TEST_F(CalendarTest, MonthAndYearButtonsCutTheDayAndNeverClose) {
  CCalendarWnd calendar;
  calendar.CreateDropDown(0, 0, &owner);
  calendar.SetShownDate(QDateTime(QDate(2007, 1, 31), QTime(9, 30, 15)));
  press(calendar, kCalendarNextMonth);
  EXPECT_EQ(calendar.GetShownDate(), QDateTime(QDate(2007, 2, 28), QTime(9, 30)));
  calendar.SetShownDate(QDateTime(QDate(2008, 2, 29), QTime(0, 0)));
  press(calendar, kCalendarNextYear);
  EXPECT_EQ(calendar.GetShownDate().date(), QDate(2009, 2, 28));
  press(calendar, kCalendarToday);
  EXPECT_EQ(calendar.GetShownDate().date(), QDate(2007, 3, 15));
  EXPECT_EQ(owner.values.back().date(), QDate(2007, 3, 15));
  EXPECT_TRUE(calendar.isVisible());
  EXPECT_EQ(owner.closes, 0);
}

// Cell 1 lies before Thursday the 1st whether Sunday or Monday starts the week, so the click
// changes nothing.
TEST_F(CalendarTest, AClickOnAnEmptyCellKeepsTheSelectionAndTheWindow) {
  CCalendarWnd calendar;
  calendar.CreateDropDown(0, 0, &owner);
  owner.values.clear();
  click(calendar, CCalendarWnd::cellRect(1).center());  // before the 1st of March 2007
  EXPECT_EQ(calendar.cells()[static_cast<std::size_t>(cellOfDay(calendar, 15))].state, CellState::Selected);
  EXPECT_TRUE(calendar.isVisible());
  EXPECT_TRUE(owner.values.empty());
  EXPECT_EQ(owner.closes, 0);
}

// A day click hands the owner that day at 00:00, then closes through CloseCalendar and clears the
// owner's open flag.
TEST_F(CalendarTest, AClickOnADayTellsTheOwnerAndCloses) {
  CCalendarWnd calendar;
  calendar.CreateDropDown(0, 0, &owner);
  owner.values.clear();
  click(calendar, CCalendarWnd::cellRect(cellOfDay(calendar, 20)).center());
  ASSERT_EQ(owner.values.size(), 1u);
  EXPECT_EQ(owner.values[0], QDateTime(QDate(2007, 3, 20), QTime(0, 0)));
  EXPECT_EQ(owner.closes, 1);
  EXPECT_FALSE(owner.open);
  EXPECT_FALSE(calendar.isVisible());
}

// Both paths must close exactly once, clear the open flag and report no value. (-5, -5) lies
// outside the popup.
TEST_F(CalendarTest, EscAndAClickOutsideCloseThroughTheCalendarsOwnClosePath) {
  for (const bool escape : {true, false}) {
    RecordingOwner told;
    CCalendarWnd calendar;
    calendar.CreateDropDown(0, 0, &told);
    told.values.clear();
    if (escape) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&calendar, &key);
    } else {
      click(calendar, QPoint(-5, -5));
    }
    EXPECT_FALSE(calendar.isVisible()) << escape;
    EXPECT_EQ(told.closes, 1) << escape;
    EXPECT_FALSE(told.open) << escape;
    EXPECT_TRUE(told.values.empty()) << escape;
  }
}

// In the German locale weeks start on Monday. The grid and the drawn header must agree, so the
// Sunday in the last column is the one painted red.
TEST_F(CalendarTest, AMondayFirstLocaleKeepsHeaderAndGridAligned) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  CCalendarWnd calendar;
  calendar.CreateDropDown(0, 0, &owner);
  EXPECT_EQ(calendar.firstDayOfWeek(), 1);
  // 1 March 2007 was a Thursday: the fourth column of a Monday week; Sunday the 4th is last.
  EXPECT_EQ(cellOfDay(calendar, 1), 3);
  EXPECT_EQ(cellOfDay(calendar, 4) % 7, 6);
  const QImage shot = calendar.grab().toImage();
  // Sunday's numbers are red in the last column, Monday's in the first are not.
  const auto hasRed = [&shot](QRect box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (QColor(shot.pixel(x, y)).red() > 150 && QColor(shot.pixel(x, y)).green() < 80) return true;
    return false;
  };
  EXPECT_TRUE(hasRed(CCalendarWnd::cellRect(cellOfDay(calendar, 4))));
  EXPECT_FALSE(hasRed(CCalendarWnd::cellRect(cellOfDay(calendar, 5))));
}

}  // namespace
