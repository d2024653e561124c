/*
 * A date-and-time field editor, with a calendar drop-down button and an up-down control beside the
 * fields. Create builds the children and font, then LayoutFields reads the locale's field order
 * into m_Locale and sizes the widget for the widest text. Keys, spins and clicks edit m_State
 * through PressKey and StepField, followed by a repaint. The calendar hands back a whole date
 * through SetValueFromCalendar, and GetValue reads the result.
 */
#include "gui/date_time_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "gui/beep.h"
#include "gui/flat_button.h"
#include "platform/folders.h"
#include "platform/wall_clock.h"
#include "skin/skin_path.h"

using namespace tavix::gui;

namespace {

// Control ids, set as the children's object names.
constexpr int kDropDownId = 8585;
constexpr int kSpinId = 8586;

EditorValue ValueOf(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  // Seconds are kept here; GetValue drops them.
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

EditorKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Up: return EditorKey::Up;
    case Qt::Key_Down: return EditorKey::Down;
    case Qt::Key_Home: return EditorKey::Home;
    case Qt::Key_End: return EditorKey::End;
    case Qt::Key_Left: return EditorKey::Left;
    case Qt::Key_Right: return EditorKey::Right;
    case Qt::Key_Space: return EditorKey::Space;
    default: return EditorKey::Other;
  }
}

// These keys are kept from the dialog by event(). Digits, letters and Space reach keyPressEvent
// the usual way.
bool IsNavigationKey(int key) {
  return key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Up ||
         key == Qt::Key_Right || key == Qt::Key_Down;
}

}  // namespace

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Up emits -1 and down emits +1. Auto-repeat steps again while a button is held, and NoFocus
  // leaves the keyboard with the editor.
  const auto arrow = [this, layout](Qt::ArrowType type, int delta, const char* name) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(type);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, delta] { emit stepped(delta); });
  };
  arrow(Qt::UpArrow, -1, "up");
  arrow(Qt::DownArrow, 1, "down");
}

CDateTimeEditor::CDateTimeEditor(QWidget* parent, bool showTime) : QWidget(parent), m_bShowTime(showTime) {
  // The editor starts at the current wall-clock time.
  m_State.value = ValueOf(QDateTime::fromSecsSinceEpoch(tavix::platform::wallNow()));
  setFocusPolicy(Qt::StrongFocus);
}

CDateTimeEditor::~CDateTimeEditor() = default;

bool CDateTimeEditor::Create() {
  m_pParent = parentWidget();
  m_pDropDown = new CFlatButton(this);
  m_pDropDown->setObjectName(QString::number(kDropDownId));
  const auto picture = tavix::skin::ResolveSkinPath("res\\mybutton\\calendar.bmp", tavix::platform::programFolder());
  m_pDropDown->UseBitmapFiles(picture.string(), qRgb(255, 0, 0), 0, std::string(), 0);
  m_pDropDown->MakeTransparent(false);
  m_pSpin = new UpDownControl(this);
  m_pSpin->setObjectName(QString::number(kSpinId));
  connect(m_pSpin, &UpDownControl::stepped, this, &CDateTimeEditor::OnSpin);

  m_FieldFont = QFont(QStringLiteral("Arial"));
  const int dpi = m_pParent != nullptr ? m_pParent->logicalDpiY() : logicalDpiY();
  // 10 points become pixels at the parent's DPI, for example 13 pixels at 96 DPI.
  m_FieldFont.setPixelSize(static_cast<int>(std::lround(10.0 * dpi / 72.0)));
  LayoutFields();
  return true;
}

QString CDateTimeEditor::WidestText(int index) const {
  const int kind = m_Locale.kinds[static_cast<std::size_t>(index)];
  const QFontMetrics metrics(m_FieldFont);
  // The month field is measured by its widest name and AM/PM by the wider marker. Other fields are
  // measured by the text of the current value.
  if (kind == kFieldMonth) return m_Locale.monthNames[static_cast<std::size_t>(m_nWidestMonth - 1)];
  if (kind == kFieldAmPm)
    return metrics.horizontalAdvance(m_Locale.am) > metrics.horizontalAdvance(m_Locale.pm) ? m_Locale.am : m_Locale.pm;
  return FieldText(m_State.value, kind, m_Locale);
}

void CDateTimeEditor::LayoutFields() {
  m_Locale = ReadLocaleFormat(QLocale(), m_bShowTime);
  m_State.index = 0;
  // The widest month, so no month name is ever clipped.
  const QFontMetrics metrics(m_FieldFont);
  for (int month = 1; month <= 12; ++month)
    if (metrics.horizontalAdvance(m_Locale.monthNames[static_cast<std::size_t>(month - 1)]) >
        metrics.horizontalAdvance(m_Locale.monthNames[static_cast<std::size_t>(m_nWidestMonth - 1)]))
      m_nWidestMonth = month;

  // The height is the taller of the application font and the field font, plus 8 pixels; the text
  // area is inset 2 pixels at top and bottom.
  const int h = std::max(QFontMetrics(QApplication::font()).height(), metrics.height()) + 8;
  int right = 5;
  for (int i = 0; i < static_cast<int>(m_Locale.kinds.size()); ++i)
    right += metrics.horizontalAdvance(WidestText(i) + SeparatorAfter(m_Locale, i));
  m_TextArea = QRect(QPoint(5, 2), QPoint(right, h - 2));
  // The widget is 35 pixels wider than the text. The drop-down button takes w-34 to w-17, and the
  // spin control the 15 pixels after that, leaving 2 at the edge.
  const int w = right + 35;
  m_DropDownRect = QRect(QPoint(w - 34, 2), QPoint(w - 17, h - 2));
  resize(w, h);
  m_pDropDown->setGeometry(w - 34, 2, 17, h - 4);
  m_pSpin->setGeometry(w - 17, 2, 15, h - 4);
  m_pDropDown->show();
  m_pSpin->show();
  m_pSpin->setEnabled(true);
}

QRect CDateTimeEditor::GetFieldRect(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Locale.kinds.size())) return {};
  const QFontMetrics metrics(m_FieldFont);
  int x = m_TextArea.left();
  int width = 0;
  // Each field's width counts its separator, so field i starts where field i-1 ends. Widths come
  // from the current text, as paintEvent draws it. An index out of range gives an empty rectangle.
  for (int i = 0; i <= index; ++i) {
    x += width;
    width = metrics.horizontalAdvance(FieldText(m_State.value, m_Locale.kinds[static_cast<std::size_t>(i)], m_Locale) +
                                      SeparatorAfter(m_Locale, i));
  }
  return QRect(x, m_TextArea.top(), width, m_TextArea.height());
}

int CDateTimeEditor::FieldAtPoint(QPoint point) const {
  for (int i = 0; i < static_cast<int>(m_Locale.kinds.size()); ++i)
    if (GetFieldRect(i).contains(point)) return i;
  // Returns -1 outside every field; mousePressEvent then makes no field current, so none is
  // highlighted.
  return -1;
}

void CDateTimeEditor::setValue(const EditorValue& value) {
  m_State.value = value;
  update();
}

void CDateTimeEditor::setCurrentField(int index) {
  m_State.index = index;
  // -1 drops digits typed so far for the old field.
  m_State.digitBuffer = -1;
  update();
}

void CDateTimeEditor::SetValueFromCalendar(const QDateTime& date) {
  m_State.value = ValueOf(date);
  m_pSpin->setEnabled(true);
  update();
}

int CDateTimeEditor::CloseCalendar() { return 1; }

QDateTime CDateTimeEditor::GetValue() const {
  const EditorValue& v = m_State.value;
  // Seconds are always 0. Without the time part, the result is midnight of the chosen date.
  const QTime time = m_bShowTime ? QTime(v.hour, v.minute, 0) : QTime(0, 0, 0);
  return QDateTime(QDate(v.year, v.month, v.day), time);
}

void CDateTimeEditor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(m_FieldFont);
  const QFontMetrics metrics(m_FieldFont);
  const QPalette& colours = palette();
  int x = m_TextArea.left();
  for (int i = 0; i < static_cast<int>(m_Locale.kinds.size()); ++i) {
    const QString text = FieldText(m_State.value, m_Locale.kinds[static_cast<std::size_t>(i)], m_Locale);
    const int textWidth = metrics.horizontalAdvance(text);
    // The current field is highlighted only while the editor has focus, over the text's own width
    // and centred vertically.
    if (m_bFocus && i == m_State.index) {
      const QRect box(x, m_TextArea.top() + (m_TextArea.height() - metrics.height()) / 2, textWidth, metrics.height());
      painter.fillRect(box, colours.color(QPalette::Highlight));
      painter.setPen(colours.color(QPalette::HighlightedText));
    } else {
      painter.setPen(colours.color(QPalette::WindowText));
    }
    painter.drawText(QRect(x, m_TextArea.top(), textWidth, m_TextArea.height()), Qt::AlignVCenter, text);
    x += textWidth;
    const QString separator = SeparatorAfter(m_Locale, i);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(QRect(x, m_TextArea.top(), metrics.horizontalAdvance(separator), m_TextArea.height()),
                     Qt::AlignVCenter, separator);
    x += metrics.horizontalAdvance(separator);
  }
}

void CDateTimeEditor::Apply(KeyOutcome outcome) {
  // Every served key repaints; a Beep outcome also sounds.
  if (outcome == KeyOutcome::Beep) beep();
  update();
}

bool CDateTimeEditor::event(QEvent* event) {
  // The navigation keys belong to the editor, never to the dialog around it.
  if (event->type() == QEvent::KeyPress && IsNavigationKey(static_cast<QKeyEvent*>(event)->key())) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QWidget::event(event);
}

void CDateTimeEditor::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const QString typed = event->text();
  QChar text;
  // Digits come from the key code and letters from the typed text, for month names and AM/PM.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    text = QChar(u'0' + (key - Qt::Key_0));
  else if (typed.size() == 1 && typed[0].isLetter())
    text = typed[0];
  const EditorKey named = KeyOf(key);
  // A key is served when it is a digit, a letter or a named key. Space is served only on the AM/PM
  // field; elsewhere it goes on to the dialog.
  const bool served = !text.isNull() || (named != EditorKey::Other && named != EditorKey::Space) ||
                      (named == EditorKey::Space && m_State.kind(m_Locale) == kFieldAmPm);
  if (!served) {
    // Any other key starts the field's digits over and goes on to the dialog (Esc, Enter, shortcuts).
    m_State.digitBuffer = -1;
    event->ignore();
    return;
  }
  Apply(PressKey(m_State, m_Locale, named, text));
  event->accept();
}

void CDateTimeEditor::mousePressEvent(QMouseEvent* event) {
  m_State.digitBuffer = -1;
  setFocus(Qt::MouseFocusReason);
  m_State.index = FieldAtPoint(event->position().toPoint());
  update();
}

void CDateTimeEditor::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  m_bFocus = true;
  update();
}

void CDateTimeEditor::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  m_bFocus = false;
  // A number half typed before focus left is not continued when focus returns.
  m_State.digitBuffer = -1;
}

void CDateTimeEditor::OnSpin(int delta) {
  // Up (-1) steps the field by +1 and down steps it by -1. Focus then moves to the editor, so
  // typing goes on there.
  Apply(StepField(m_State, m_Locale, delta < 0 ? 1 : -1));
  setFocus(Qt::OtherFocusReason);
}
