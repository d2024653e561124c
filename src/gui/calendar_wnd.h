#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QWidget>

#include <array>

#include "gui/calendar_rules.h"

class QPushButton;

// What the calendar tells the window it drops down from.
class CalendarOwner {
 public:
  virtual ~CalendarOwner() = default;
  virtual void SetValueFromCalendar(const QDateTime& date) = 0;
  virtual int CloseCalendar() = 0;
  // The calendar has closed: the owner may open it again.
  virtual void ClearDropDownOpen() = 0;
};

// A month of day cells in a pop-up window, with buttons for today, the previous and next
// month and year. A click on a day hands the date to the owner and closes the window.
class CCalendarWnd : public QWidget {
  Q_OBJECT

 public:
  CCalendarWnd();
  ~CCalendarWnd() override;

  // Opens the pop-up at screen point (x, y) for `owner` (which may be null); `dpiSource`
  // gives the fonts' resolution.
  bool CreateDropDown(int x, int y, CalendarOwner* owner, const QWidget* dpiSource = nullptr);

  void SetBackColour(QColor colour);
  QDateTime GetShownDate() const { return m_Shown; }
  // The date shown: the grid refills and the owner is told.
  void SetShownDate(const QDateTime& date);
  void SelectDay(int day);
  int firstDayOfWeek() const { return m_nFirstDay; }
  const tavix::gui::DayGrid& cells() const { return m_Cells; }
  // The rectangle of cell `index` (0-41) as painted.
  static QRect cellRect(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls(const QWidget* dpiSource);
  void FillDayGrid();
  void PaintHeader(QPainter& painter);
  void PaintDays(QPainter& painter);
  void HitDay(QPoint point);
  void OnButton(int id);
  void NotifyOwner();
  void CloseDropDown();

  QFont m_TitleFont;
  QFont m_DayNameFont;
  QFont m_DayFont;
  QFont m_TodayFont;
  QColor m_BackColour{0, 0, 0};
  CalendarOwner* m_pOwner = nullptr;
  QDateTime m_Shown;
  tavix::gui::DayGrid m_Cells{};
  int m_nDaysInMonth = 0;
  int m_nFirstDay = 0;
  std::array<QString, 7> m_DayNames;
  std::array<QPushButton*, 5> m_Buttons{};
  bool m_bCreated = false;
};
