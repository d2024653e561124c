/*
 * Reads a locale's short date and time formats into a field order, separators and display texts,
 * renders each field, and applies one key at a time to an EditorState without any window. PressKey
 * sends digits to TypeDigit, letters to the month or day-half handler, and named keys to stepping,
 * limits or moving the current field. Each handler edits a copy of the value and commits it
 * through Store, so a value that comes out equal is reported Unchanged. The state's index points
 * into locale.kinds, so it must be used with the same locale it was built for. digitBuffer carries
 * the first digit of a two-digit entry from one call to the next.
 */
#include "gui/date_time_editor_rules.h"

#include <algorithm>

#include "gui/calendar_rules.h"

namespace tavix::gui {
namespace {

// Both ranges rely on the enum order: day, month, year, then hour, minute, second; am/pm and none
// fall in neither.
bool IsDateKind(int kind) { return kind >= kFieldDay && kind <= kFieldYear; }
bool IsTimeKind(int kind) { return kind >= kFieldHour && kind <= kFieldSecond; }

// The text between the first two fields of a locale format, quoted parts aside.
QString FirstSeparator(const QString& format, const QString& fieldLetters) {
  // Skips to the first field letter, then past the run of that letter. Example: "dd.MM.yyyy" gives
  // ".", and "M/d/yy" gives "/".
  int i = 0;
  while (i < format.size() && !fieldLetters.contains(format[i])) ++i;
  // With no field letter in the format, field is a null QChar and the separator comes out empty.
  const QChar field = i < format.size() ? format[i] : QChar();
  while (i < format.size() && format[i] == field) ++i;
  QString separator;
  while (i < format.size() && !format[i].isLetter() && format[i] != u'\'') separator += format[i++];
  return separator;
}

int MonthLength(const EditorValue& value) { return GetDaysInMonth(value.month, value.year); }

// The day after a change of month: the new month's last day when the old day was the
// old month's last, or when it does not fit the new month.
int DayForNewMonth(int day, int oldLength, int newLength) {
  // Example: 31 January to February 2001 gives 28, because 31 was January's last day. 30 April to
  // May gives 31, and 15 March to April stays 15.
  return day == oldLength || day > newLength ? newLength : day;
}

// Only a different value is written, so callers can tell a key that changed nothing.
KeyOutcome Store(EditorState& state, const EditorValue& value) {
  if (value == state.value) return KeyOutcome::Unchanged;
  state.value = value;
  return KeyOutcome::Changed;
}

}  // namespace

EditorLocale ReadLocaleFormat(const QLocale& locale, bool showTime) {
  EditorLocale out;
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  out.dateSeparator = FirstSeparator(date, QStringLiteral("dMy"));
  const qsizetype d = date.indexOf(u'd');
  const qsizetype m = date.indexOf(u'M');
  const qsizetype y = date.indexOf(u'y');
  // The year comes first only when 'y' precedes both other letters. Otherwise the order is
  // day-month-year when 'd' precedes 'M', else month-day-year, which also covers a missing letter
  // (indexOf gives -1). "yyyy-MM-dd" gives Y,M,D; "dd/MM/yyyy" gives D,M,Y; "M/d/yy" gives M,D,Y.
  if (y >= 0 && y < d && y < m)
    out.kinds = {kFieldYear, kFieldMonth, kFieldDay};
  else if (d >= 0 && d < m)
    out.kinds = {kFieldDay, kFieldMonth, kFieldYear};
  else
    out.kinds = {kFieldMonth, kFieldDay, kFieldYear};
  if (showTime) {
    const QString time = locale.timeFormat(QLocale::ShortFormat);
    out.timeSeparator = FirstSeparator(time, QStringLiteral("hH"));
    // The time fields are always hour, minute, second in this order, whatever the locale's time
    // order is.
    out.kinds.insert(out.kinds.end(), {kFieldHour, kFieldMinute, kFieldSecond});
    // Any 'a' or 'A' in the time format means a 12-hour clock, which appends an am/pm field last.
    out.hour24 = !time.contains(u'a', Qt::CaseInsensitive);
    if (!out.hour24) out.kinds.push_back(kFieldAmPm);
  }
  // Upper-casing lets TypeAmPmLetter compare an upper-cased key with the designators' first
  // characters.
  out.am = locale.amText().toUpper();
  out.pm = locale.pmText().toUpper();
  for (int month = 1; month <= 12; ++month)
    out.monthNames[static_cast<std::size_t>(month - 1)] = locale.monthName(month, QLocale::LongFormat);
  return out;
}

QString FieldText(const EditorValue& value, int kind, const EditorLocale& locale) {
  // two pads to two digits (7 gives "07"); the year is padded to four (5 gives "0005").
  const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
  switch (kind) {
    case kFieldDay: return two(value.day);
    case kFieldMonth: return locale.monthNames[static_cast<std::size_t>(std::clamp(value.month, 1, 12) - 1)];
    case kFieldYear: return QStringLiteral("%1").arg(value.year, 4, 10, QChar(u'0'));
    // On a 12-hour clock, hour 0 shows "12", 13 shows "01" and 12 shows "12".
    case kFieldHour: return two(locale.hour24 ? value.hour : (value.hour % 12 == 0 ? 12 : value.hour % 12));
    case kFieldMinute: return two(value.minute);
    case kFieldSecond: return two(value.second);
    case kFieldAmPm: return value.hour < 12 ? locale.am : locale.pm;
    default: return {};
  }
}

QString SeparatorAfter(const EditorLocale& locale, int index) {
  const auto& kinds = locale.kinds;
  // An index out of range and the last field both get one space, as does the gap between a date
  // field and a time field.
  if (index < 0 || index + 1 >= static_cast<int>(kinds.size())) return QStringLiteral(" ");
  const int here = kinds[static_cast<std::size_t>(index)];
  const int next = kinds[static_cast<std::size_t>(index + 1)];
  if (IsDateKind(here) && IsDateKind(next)) return locale.dateSeparator;
  if (IsTimeKind(here) && IsTimeKind(next)) return locale.timeSeparator;
  return QStringLiteral(" ");
}

int EditorState::kind(const EditorLocale& locale) const {
  if (index < 0 || index >= static_cast<int>(locale.kinds.size())) return kFieldNone;
  return locale.kinds[static_cast<std::size_t>(index)];
}

// The first digit is stored at once and buffered; a second digit combines with the buffer,
// completes the field and advances the index, but never past the last field. Example: in a 30-day
// month, typing 3 then 5 in the day field gives day 3, then 35 clamped to 30, and the next field
// becomes current. Month and am/pm fields take no digits.
KeyOutcome TypeDigit(EditorState& state, const EditorLocale& locale, int digit) {
  const int kind = state.kind(locale);
  if (kind == kFieldNone || kind == kFieldMonth || kind == kFieldAmPm) return KeyOutcome::Unchanged;
  const bool second = state.digitBuffer >= 0;
  const int v = second ? state.digitBuffer * 10 + digit : digit;
  EditorValue value = state.value;
  bool complete = second;
  switch (kind) {
    case kFieldDay:
      value.day = std::clamp(v, 1, MonthLength(value));
      break;
    case kFieldYear:
      // Only the last two digits of the year are replaced: 2024, then 9, gives 2009; a following 5
      // gives 2095.
      value.year = value.year / 100 * 100 + v;
      // As a step of the year: 29 February of a year without it becomes the 28th.
      value.day = std::min(value.day, MonthLength(value));
      break;
    case kFieldHour:
      if (locale.hour24) {
        value.hour = std::min(v, 23);
      } else {
        // The current half of the day is kept. When the two digits exceed 12, only the last digit
        // counts: in the afternoon "1","5" gives 5+12=17. Only a first digit of 1 leaves the field
        // open for a second one.
        const bool afternoon = value.hour >= 12;
        value.hour = (v > 12 ? digit : v) + (afternoon ? 12 : 0);
        if (value.hour == 24) value.hour = 0;
        complete = second || digit != 1;
      }
      break;
    default:  // minute, second
      (kind == kFieldMinute ? value.minute : value.second) = std::min(v, 59);
      break;
  }
  // Changed is returned even when the value stays equal, because the buffer or the index has
  // moved.
  Store(state, value);
  if (complete) {
    state.digitBuffer = -1;
    if (state.index + 1 < static_cast<int>(locale.kinds.size())) ++state.index;
  } else {
    state.digitBuffer = digit;
  }
  return KeyOutcome::Changed;
}

KeyOutcome TypeMonthLetter(EditorState& state, const EditorLocale& locale, QChar letter) {
  const QChar wanted = letter.toUpper();
  // The search runs from the month after the current one and wraps, so repeated presses of one
  // letter cycle through its months. In English, 'J' goes from January to June, then July, then
  // January again. The current month itself is never matched; with no other match the key beeps.
  for (int step = 1; step < 12; ++step) {
    const int month = (state.value.month - 1 + step) % 12 + 1;
    const QString& name = locale.monthNames[static_cast<std::size_t>(month - 1)];
    if (name.size() <= 1 || name[0].toUpper() != wanted) continue;
    EditorValue value = state.value;
    value.month = month;
    value.day = DayForNewMonth(value.day, MonthLength(state.value), MonthLength(value));
    value.second = 0;
    return Store(state, value);
  }
  return KeyOutcome::Beep;
}

KeyOutcome TypeAmPmLetter(EditorState& state, const EditorLocale& locale, QChar letter) {
  const QChar wanted = letter.toUpper();
  EditorValue value = state.value;
  // The hour moves 12 hours towards the designator whose first character matches; when the value
  // is already in that half, only the seconds reset.
  if (!locale.pm.isEmpty() && wanted == locale.pm[0] && value.hour < 12)
    value.hour += 12;
  else if (!locale.am.isEmpty() && wanted == locale.am[0] && value.hour >= 12)
    value.hour -= 12;
  value.second = 0;
  return Store(state, value);
}

KeyOutcome StepField(EditorState& state, const EditorLocale& locale, int delta) {
  EditorValue value = state.value;
  // Stepping past one end wraps to the other: minute 59 up gives 0, and day 1 down gives the
  // month's last day.
  const auto wrap = [delta](int n, int low, int high) {
    n += delta;
    return n < low ? high : (n > high ? low : n);
  };
  switch (state.kind(locale)) {
    case kFieldDay: value.day = wrap(value.day, 1, MonthLength(value)); break;
    case kFieldMonth:
      value.month = wrap(value.month, 1, 12);
      value.day = DayForNewMonth(value.day, MonthLength(state.value), MonthLength(value));
      break;
    case kFieldYear:
      // The year clamps to 2000–2099 instead of wrapping, so stepping up from 2099 leaves the
      // value equal and the key beeps.
      value.year = std::clamp(value.year + delta, 2000, 2099);
      value.day = std::min(value.day, MonthLength(value));
      break;
    case kFieldHour: value.hour = wrap(value.hour, 0, 23); break;
    case kFieldMinute: value.minute = wrap(value.minute, 0, 59); break;
    case kFieldSecond: value.second = wrap(value.second, 0, 59); break;
    case kFieldAmPm: value.hour += value.hour >= 12 ? -12 : 12; break;
    default: return KeyOutcome::Unchanged;
  }
  return Store(state, value) == KeyOutcome::Unchanged ? KeyOutcome::Beep : KeyOutcome::Changed;
}

// Home and End set day, month, hour or minute to its lowest or highest value. January and December
// both have 31 days, so the day needs no adjustment. Other fields keep their value, and the
// seconds always reset to 0.
KeyOutcome FieldToLimit(EditorState& state, const EditorLocale& locale, bool maximum) {
  EditorValue value = state.value;
  switch (state.kind(locale)) {
    case kFieldDay: value.day = maximum ? MonthLength(value) : 1; break;
    case kFieldMonth: value.month = maximum ? 12 : 1; break;
    case kFieldHour: value.hour = maximum ? 23 : 0; break;
    case kFieldMinute: value.minute = maximum ? 59 : 0; break;
    default: break;
  }
  value.second = 0;
  return Store(state, value);
}

KeyOutcome PreviousField(EditorState& state, const EditorLocale& locale) {
  const int count = static_cast<int>(locale.kinds.size());
  if (state.index < 0 || state.index >= count) return KeyOutcome::Unchanged;
  // Moves to the previous field and wraps from the first field to the last; an index outside kinds
  // (-1 for none) stays put.
  state.index = state.index == 0 ? count - 1 : state.index - 1;
  return KeyOutcome::Changed;
}

KeyOutcome NextField(EditorState& state, const EditorLocale& locale) {
  const int count = static_cast<int>(locale.kinds.size());
  if (state.index < 0 || state.index >= count) return KeyOutcome::Unchanged;
  // Moves to the next field and wraps from the last field to the first.
  state.index = state.index + 1 == count ? 0 : state.index + 1;
  return KeyOutcome::Changed;
}

KeyOutcome PressKey(EditorState& state, const EditorLocale& locale, EditorKey key, QChar text) {
  if (key == EditorKey::Other && text.isDigit()) return TypeDigit(state, locale, text.digitValue());
  // Letters act only in month and am/pm fields; in any other field they beep.
  if (key == EditorKey::Other && text.isLetter()) {
    switch (state.kind(locale)) {
      case kFieldMonth: return TypeMonthLetter(state, locale, text);
      case kFieldAmPm: return TypeAmPmLetter(state, locale, text);
      default: return KeyOutcome::Beep;
    }
  }
  // Every other key ends a pending two-digit entry, so "1", Up, "5" starts a new entry with 5.
  state.digitBuffer = -1;
  switch (key) {
    case EditorKey::Space:
      // Space changes only the am/pm field, flipping it as Up does.
      return state.kind(locale) == kFieldAmPm ? StepField(state, locale, 1) : KeyOutcome::Unchanged;
    case EditorKey::Up: return StepField(state, locale, 1);
    case EditorKey::Down: return StepField(state, locale, -1);
    case EditorKey::Home: return FieldToLimit(state, locale, false);
    case EditorKey::End: return FieldToLimit(state, locale, true);
    case EditorKey::Left: return PreviousField(state, locale);
    case EditorKey::Right: return NextField(state, locale);
    default: return KeyOutcome::Unchanged;
  }
}

}  // namespace tavix::gui
