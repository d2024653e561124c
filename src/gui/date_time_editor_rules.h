#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <vector>

// The date-time editor's fields and key rules, without a window.
namespace tavix::gui {

enum FieldKind { kFieldNone = 0, kFieldDay, kFieldMonth, kFieldYear, kFieldHour, kFieldMinute, kFieldSecond, kFieldAmPm };

struct EditorValue {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const EditorValue&) const = default;
};

// What the locale says about the fields: their order, separators, 12- or 24-hour clock and
// the texts of months and day halves (designators upper-cased).
struct EditorLocale {
  QString dateSeparator;
  QString timeSeparator;
  std::vector<int> kinds;
  bool hour24 = true;
  QString am;
  QString pm;
  std::array<QString, 12> monthNames;
};

EditorLocale ReadLocaleFormat(const QLocale& locale, bool showTime);

// A field's text ("%d", "%B", "%Y", "%H" or "%I", "%M", "%S", "%p").
QString FieldText(const EditorValue& value, int kind, const EditorLocale& locale);
// The text after field `index`: the date separator between two date fields, the time
// separator between two time fields, else one space (also after the last field).
QString SeparatorAfter(const EditorLocale& locale, int index);

struct EditorState {
  EditorValue value;
  int index = 0;         // the current field, -1 for none
  int digitBuffer = -1;  // the first digit typed into the field, -1 for none

  int kind(const EditorLocale& locale) const;
};

enum class KeyOutcome { Unchanged, Changed, Beep };

// Keys the editor serves besides digits and letters.
enum class EditorKey { Up, Down, Home, End, Left, Right, Space, Other };

KeyOutcome TypeDigit(EditorState& state, const EditorLocale& locale, int digit);
KeyOutcome TypeMonthLetter(EditorState& state, const EditorLocale& locale, QChar letter);
KeyOutcome TypeAmPmLetter(EditorState& state, const EditorLocale& locale, QChar letter);
KeyOutcome StepField(EditorState& state, const EditorLocale& locale, int delta);
KeyOutcome FieldToLimit(EditorState& state, const EditorLocale& locale, bool maximum);
KeyOutcome PreviousField(EditorState& state, const EditorLocale& locale);
KeyOutcome NextField(EditorState& state, const EditorLocale& locale);

// One key as the editor handles it: a digit, a letter (`text` holds it) or a named key.
KeyOutcome PressKey(EditorState& state, const EditorLocale& locale, EditorKey key, QChar text);

}  // namespace tavix::gui
