#pragma once

#include <QDateTime>
#include <QFont>
#include <QWidget>

#include "gui/calendar_wnd.h"
#include "gui/date_time_editor_rules.h"

class CFlatButton;
class QToolButton;

// Two small arrow buttons; the up arrow reports -1, the down arrow +1.
class UpDownControl : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownControl(QWidget* parent = nullptr);

 signals:
  void stepped(int delta);
};

// A one-line date and time editor: the fields in the locale's order, one of them current,
// changed with digits, letters, arrows, Home and End or the up-down control, with a
// drop-down button beside them. Its picture is "res\mybutton\calendar.bmp" beside the
// program, when that file is present.
class CDateTimeEditor : public QWidget, public CalendarOwner {
  Q_OBJECT

 public:
  explicit CDateTimeEditor(QWidget* parent = nullptr, bool showTime = true);
  ~CDateTimeEditor() override;

  // Creates the children and lays the fields out; false when a child cannot be made.
  bool Create();

  void SetValueFromCalendar(const QDateTime& date) override;
  int CloseCalendar() override;
  void ClearDropDownOpen() override { m_bDropDownOpen = false; }

  // The value with hour and minute when the time is shown, seconds 0.
  QDateTime GetValue() const;
  const tavix::gui::EditorState& state() const { return m_State; }
  const tavix::gui::EditorLocale& localeFormat() const { return m_Locale; }
  void setValue(const tavix::gui::EditorValue& value);
  void setCurrentField(int index);
  // The rectangle of field `index` (text and separator), empty outside the fields.
  QRect GetFieldRect(int index) const;
  int FieldAtPoint(QPoint point) const;
  CFlatButton* dropDownButton() const { return m_pDropDown; }
  UpDownControl* upDown() const { return m_pSpin; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void LayoutFields();
  void OnSpin(int delta);
  void Apply(tavix::gui::KeyOutcome outcome);
  // The widest text of a field, for the layout: the longest month name and day half.
  QString WidestText(int index) const;

  QWidget* m_pParent = nullptr;
  tavix::gui::EditorState m_State;
  tavix::gui::EditorLocale m_Locale;
  int m_nWidestMonth = 1;
  CFlatButton* m_pDropDown = nullptr;
  UpDownControl* m_pSpin = nullptr;
  QFont m_FieldFont;
  QRect m_TextArea;
  QRect m_DropDownRect;
  bool m_bFocus = false;
  bool m_bDropDownOpen = false;
  bool m_bShowTime = true;
};
