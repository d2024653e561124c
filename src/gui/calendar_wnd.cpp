/*
 * A pop-up month calendar drawn by hand. CreateDropDown sizes the window, builds the header
 * buttons, fonts and day names, fills the grid from m_Shown and shows it. A button goes through
 * CalendarTarget and SetShownDate, which refills the grid and tells the owner. A click on a day
 * selects it the same way and closes the window, and closeEvent reports every close to the owner.
 * Painting draws the header, then all 42 cells from m_Cells.
 */
#include "gui/calendar_wnd.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

#include "platform/wall_clock.h"

using namespace tavix::gui;

namespace {

const QColor kFrameColour(120, 160, 160);
const QColor kTextColour(50, 50, 50);
const QColor kSelectedColour(150, 150, 150);
// Sunday cells are picked by grid column through SundayColumn, so they follow the locale's first
// day of the week.
const QColor kSundayColour(200, 0, 0);
const QColor kSundaySelectedColour(200, 120, 120);

// cellRect places cells from this origin on these steps; each cell is 27 pixels wide on a 26 step,
// so neighbours share one edge pixel.
constexpr int kCellOriginX = 9;
constexpr int kCellOriginY = 46;
constexpr int kCellStepX = 26;
constexpr int kCellStepY = 20;

QDate Today() { return QDateTime::fromSecsSinceEpoch(tavix::platform::wallNow()).date(); }

QFont CalendarFont(const QWidget* dpiSource, int points, int weight, bool italic, bool underline) {
  QFont font(QStringLiteral("Arial"));
  const int dpi = dpiSource != nullptr ? dpiSource->logicalDpiY() : 96;
  // Points become pixels at the widget's DPI, or 96 without a widget: 9 points at 96 DPI give 12
  // pixels, and 8 points give lround(10.67) = 11.
  font.setPixelSize(static_cast<int>(std::lround(points * dpi / 72.0)));
  font.setWeight(weight >= 800 ? QFont::ExtraBold : QFont::Normal);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

// A filled cell edge: sunken for the selected day, etched for the others.
void PaintCellEdge(QPainter& painter, const QRect& cell, bool sunken, const QPalette& palette) {
  painter.fillRect(cell, palette.color(QPalette::Button));
  const QRect r = cell.adjusted(0, 0, -1, -1);
  if (sunken) {
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  } else {
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(palette.color(QPalette::Light));
    painter.drawRect(r.adjusted(1, 1, 0, 0));
  }
}

}  // namespace

// A Qt::Popup window takes mouse and keyboard input while it shows; close() hides it without
// deleting it, so the same object can drop down again.
CCalendarWnd::CCalendarWnd() : QWidget(nullptr, Qt::Popup) {
  m_Shown = QDateTime::fromSecsSinceEpoch(tavix::platform::wallNow());
  m_nFirstDay = FirstDayOfWeek(QLocale());
  setObjectName(QStringLiteral("CalendarWnd"));
  setAttribute(Qt::WA_DeleteOnClose, false);
}

CCalendarWnd::~CCalendarWnd() = default;

bool CCalendarWnd::CreateDropDown(int x, int y, CalendarOwner* owner, const QWidget* dpiSource) {
  m_pOwner = owner;
  // Geometry must come before BuildControls, whose right-anchored buttons read width(). m_bCreated
  // is set last, so SetShownDate calls made before this reach no owner. The focus lets Esc reach
  // keyPressEvent.
  setGeometry(x, y, 200, 180);
  BuildControls(dpiSource);
  m_nDaysInMonth = GetDaysInMonth(m_Shown.date().month(), m_Shown.date().year());
  FillDayGrid();
  m_bCreated = true;
  show();
  setFocus();
  return true;
}

QRect CCalendarWnd::cellRect(int index) {
  // Index 8 is column 1, row 1, giving (9+26, 46+20) = (35, 66).
  return QRect(kCellOriginX + kCellStepX * (index % 7), kCellOriginY + kCellStepY * (index / 7), 27, 20);
}

void CCalendarWnd::BuildControls(const QWidget* dpiSource) {
  m_TitleFont = CalendarFont(dpiSource, 9, 400, false, false);
  m_DayNameFont = CalendarFont(dpiSource, 9, 400, false, false);
  m_DayFont = CalendarFont(dpiSource, 8, 400, true, false);
  m_TodayFont = CalendarFont(dpiSource, 8, 800, true, true);
  struct ButtonRow {
    int id;
    const char* text;
    int left, right;  // negative: from the right edge
  };
  static constexpr ButtonRow kButtons[] = {{kCalendarToday, "D", 5, 30},
                                           {kCalendarPrevMonth, "<", 35, 50},
                                           {kCalendarNextMonth, ">", -83, -68},
                                           {kCalendarPrevYear, "<", -67, -52},
                                           {kCalendarNextYear, ">", -20, -5}};
  // Negative offsets count from this width. At 200 the next-month button spans 117-132, previous
  // year 133-148 and next year 180-195.
  const int right = width();
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const ButtonRow& row = kButtons[i];
    // Buttons are made once, and a later call only moves and shows them. NoFocus keeps the
    // keyboard on the pop-up.
    if (m_Buttons[i] == nullptr) {
      m_Buttons[i] = new QPushButton(QString::fromLatin1(row.text), this);
      m_Buttons[i]->setObjectName(QString::number(row.id));
      m_Buttons[i]->setFocusPolicy(Qt::NoFocus);
      m_Buttons[i]->setFont(m_TitleFont);
      // Small square buttons in the frame colour: a style's padding would hide their letters.
      m_Buttons[i]->setStyleSheet(QStringLiteral(
          "QPushButton { padding: 0px; border: 1px solid rgb(120, 160, 160); border-radius: 2px;"
          " background: rgb(250, 252, 252); color: rgb(50, 50, 50); }"
          "QPushButton:pressed { background: rgb(200, 220, 220); }"));
      connect(m_Buttons[i], &QPushButton::clicked, this, [this, id = row.id] { OnButton(id); });
    }
    const int left = row.left < 0 ? right + row.left : row.left;
    const int end = row.right < 0 ? right + row.right : row.right;
    m_Buttons[i]->setGeometry(left, 5, end - left, 15);
    m_Buttons[i]->show();
  }
  const QLocale locale;
  for (int i = 0; i < 7; ++i) {
    const int weekday = (i + m_nFirstDay) % 7;  // 0 Sunday
    // QLocale counts 1 Monday to 7 Sunday, so the grid's 0 Sunday maps to 7. With weeks from
    // Monday, column 6 holds weekday 0, matching SundayColumn(1) = 6.
    m_DayNames[static_cast<std::size_t>(i)] = locale.dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
  }
}

void CCalendarWnd::SetBackColour(QColor colour) {
  m_BackColour = colour;
  update();
}

void CCalendarWnd::FillDayGrid() { m_Cells = tavix::gui::FillDayGrid(m_Shown.date(), Today(), m_nFirstDay); }

void CCalendarWnd::SetShownDate(const QDateTime& date) {
  m_Shown = date;
  m_nDaysInMonth = GetDaysInMonth(date.date().month(), date.date().year());
  // Nothing is repainted here: OnButton calls update() itself, and a day click closes the window.
  FillDayGrid();
  NotifyOwner();
}

void CCalendarWnd::SelectDay(int day) {
  // A day the shown month lacks, such as 31 in April, makes an invalid date and is dropped. A
  // valid day sets the time to midnight.
  const QDate date(m_Shown.date().year(), m_Shown.date().month(), day);
  if (!date.isValid()) return;
  SetShownDate(QDateTime(date, QTime(0, 0, 0)));
}

void CCalendarWnd::NotifyOwner() {
  if (!m_bCreated || m_pOwner == nullptr) return;
  m_pOwner->SetValueFromCalendar(m_Shown);
}

void CCalendarWnd::CloseDropDown() { close(); }

void CCalendarWnd::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // However the pop-up ends (a day, a click outside, Esc, the window system), the owner hears of it.
  if (m_pOwner != nullptr) {
    m_pOwner->CloseCalendar();
    m_pOwner->ClearDropDownOpen();
  }
}

void CCalendarWnd::keyPressEvent(QKeyEvent* event) {
  // Esc ends the pop-up as a click outside it does; no other key does anything.
  if (event->matches(QKeySequence::Cancel)) CloseDropDown();
}

void CCalendarWnd::OnButton(int id) {
  const QDateTime target = CalendarTarget(m_Shown, id, Today());
  // An unknown id returns m_Shown unchanged and stops here, with no refill and no call to the
  // owner.
  if (target == m_Shown) return;
  SetShownDate(target);
  update();
}

void CCalendarWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // While the pop-up shows, it receives presses anywhere. A press outside its rectangle closes it,
  // and closeEvent tells the owner.
  if (!rect().contains(point)) {
    CloseDropDown();
    return;
  }
  HitDay(point);
}

void CCalendarWnd::HitDay(QPoint point) {
  // The selection is cleared and remembered, so a click on the header, a gap or an empty cell puts
  // it back at the end. A hit day goes through SelectDay, which refills m_Cells from the new date,
  // and then the window closes.
  int previous = -1;
  for (std::size_t i = 0; i < m_Cells.size(); ++i) {
    if (m_Cells[i].state == CellState::Empty) continue;
    if (m_Cells[i].state == CellState::Selected) previous = static_cast<int>(i);
    m_Cells[i].state = CellState::Day;
  }
  for (std::size_t i = 0; i < m_Cells.size(); ++i) {
    if (m_Cells[i].state == CellState::Empty) continue;
    // Hit boxes start at (8, 45), with cellRect's step and size.
    const QRect hit(8 + kCellStepX * static_cast<int>(i % 7), 45 + kCellStepY * static_cast<int>(i / 7), 27, 20);
    if (!hit.contains(point)) continue;
    m_Cells[i].state = CellState::Selected;
    SelectDay(m_Cells[i].day);
    CloseDropDown();
    return;
  }
  if (previous >= 0) m_Cells[static_cast<std::size_t>(previous)].state = CellState::Selected;
}

void CCalendarWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_BackColour);
  PaintHeader(painter);
  PaintDays(painter);
}

void CCalendarWnd::PaintHeader(QPainter& painter) {
  const QRect client = rect();
  painter.setFont(m_TitleFont);
  painter.setPen(kFrameColour);
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawRect(QRect(QPoint(0, client.top() + 4), client.bottomRight() - QPoint(1, 1)));
  painter.setBrush(Qt::NoBrush);
  const QRect band(client.left(), client.top(), client.width(), 24);
  painter.fillRect(band, palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(band.adjusted(0, 0, -1, -1));

  const QLocale locale;
  painter.setPen(kTextColour);
  const QString month = locale.standaloneMonthName(m_Shown.date().month(), QLocale::LongFormat);
  const QString year = QString::number(m_Shown.date().year());
  const QFontMetrics metrics(m_TitleFont);
  // The month between the month buttons, the year before the next-year button.
  const int monthLeft = 50, monthRight = client.right() - 83;
  painter.drawText(QRect(monthLeft, 4, monthRight - monthLeft, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   metrics.elidedText(month, Qt::ElideRight, monthRight - monthLeft));
  painter.drawText(QRect(client.right() - 67 + 15, 4, client.right() - 20 - (client.right() - 52), metrics.height()),
                   Qt::AlignRight | Qt::AlignTop, year);

  painter.setFont(m_DayNameFont);
  painter.setPen(kFrameColour);
  const QFontMetrics names(m_DayNameFont);
  for (int i = 0; i < 7; ++i) {
    // Each name gets a 24-pixel box in its 26-pixel column. The line at y 42 separates the names
    // from the cells at 46.
    const int left = 8 + 26 * i, right = 35 + 26 * i;
    const QString& name = m_DayNames[static_cast<std::size_t>(i)];
    const QString shown = names.elidedText(name, Qt::ElideRight, 26);
    painter.drawText(QRect(left, 28, right - left - 3, names.height()), Qt::AlignHCenter | Qt::AlignTop, shown);
  }
  painter.drawLine(client.left() + 5, 42, client.right() - 5, 42);
}

void CCalendarWnd::PaintDays(QPainter& painter) {
  const int sunday = SundayColumn(m_nFirstDay);
  for (int k = 0; k < 42; ++k) {
    const DayCell& cell = m_Cells[static_cast<std::size_t>(k)];
    const QRect box = cellRect(k);
    const bool selected = cell.state == CellState::Selected;
    // Every cell gets an edge, empty ones too, so the grid stays whole; only filled cells get a
    // number.
    PaintCellEdge(painter, box, selected, palette());
    if (cell.state == CellState::Empty) continue;
    QColor colour = selected ? kSelectedColour : kTextColour;
    if (k % 7 == sunday) colour = selected ? kSundaySelectedColour : kSundayColour;
    painter.setPen(colour);
    painter.setFont(cell.today ? m_TodayFont : m_DayFont);
    painter.drawText(QRect(box.left(), box.top() + 3, box.width(), box.height() - 3), Qt::AlignHCenter | Qt::AlignTop,
                     QString::number(cell.day));
  }
}
