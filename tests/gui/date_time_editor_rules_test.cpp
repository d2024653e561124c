/*
 * Tests the editor's rules without any widget. ReadLocaleFormat turns a QLocale into the order of
 * the field kinds, the separators, the day-half texts and the kind of clock. FieldText and
 * SeparatorAfter render a value in that format. PressKey applies one key to an EditorState, a
 * value plus the index of the current field, and reports Changed, Unchanged or Beep. Because the
 * field order differs between locales, a state's index has to be found from the locale's kinds
 * before any key is pressed.
 */
#include "gui/date_time_editor_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tavix::gui;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);     // 12-hour, month-day-year
const QLocale kBritain(QLocale::English, QLocale::UnitedKingdom);  // 24-hour, day-month-year

// The second argument decides whether the time fields follow the date. With false, Britain gives
// day, month and year only; with true, the US list ends with the hour, minute, second and day
// half.
TEST(DateTimeEditorLocale, FieldsSeparatorsAndClockFollowTheLocale) {
  const EditorLocale us = ReadLocaleFormat(kUs, true);
  EXPECT_EQ(us.kinds, (std::vector<int>{kFieldMonth, kFieldDay, kFieldYear, kFieldHour, kFieldMinute, kFieldSecond,
                                        kFieldAmPm}));
  EXPECT_FALSE(us.hour24);
  EXPECT_EQ(us.dateSeparator, "/");
  EXPECT_EQ(us.timeSeparator, ":");
  EXPECT_EQ(us.am, "AM");
  EXPECT_EQ(us.pm, "PM");
  const EditorLocale gb = ReadLocaleFormat(kBritain, false);
  EXPECT_EQ(gb.kinds, (std::vector<int>{kFieldDay, kFieldMonth, kFieldYear}));
  EXPECT_TRUE(ReadLocaleFormat(kBritain, true).hour24);

  // Hour 15 on the US 12-hour clock renders as "03" followed by PM. The month is shown by its full
  // name and the day is padded to two digits. Each field is followed by its own separator, which
  // is why a space trails even after the day half.
  const EditorValue value{2007, 3, 4, 15, 6, 7};
  QString shown;
  for (int i = 0; i < static_cast<int>(us.kinds.size()); ++i)
    shown += FieldText(value, us.kinds[static_cast<std::size_t>(i)], us) + SeparatorAfter(us, i);
  EXPECT_EQ(shown, "March/04/2007 03:06:07 PM ");
  // Hour 0 shows as 12 on a 12-hour clock, not as 00.
  EXPECT_EQ(FieldText({2007, 3, 4, 0, 6, 7}, kFieldHour, us), "12");
  EXPECT_EQ(FieldText(value, kFieldHour, gb), "15");
}

// A key: a named key, or a digit or letter typed.
struct Key {
  EditorKey key;
  char text;
};
constexpr Key K(EditorKey key) { return {key, 0}; }
constexpr Key T(char text) { return {EditorKey::Other, text}; }

// field and endField hold kinds rather than indices, so the same case reads correctly under either
// locale's field order.
struct KeyCase {
  const char* what;
  const QLocale* locale;
  EditorValue start;
  int field;  // kind of the current field
  std::vector<Key> keys;
  EditorValue end;
  int beeps;
  int endField;  // kind current at the end
};

// Returns -1 when the kind is absent, which is the "no current field" state tested further down.
int IndexOf(const EditorLocale& locale, int kind) {
  for (std::size_t i = 0; i < locale.kinds.size(); ++i)
    if (locale.kinds[i] == kind) return static_cast<int>(i);
  return -1;
}

TEST(DateTimeEditorKeys, KeysChangeTheCurrentFieldInBothLocales) {
  // Stepping the month clamps the day: day 31 of month 1 steps Up to 28 in 2007 and to 29 in 2008.
  // A second Up in 2007 still lands on day 31 of month 3, so the clamped 28 is not what the next
  // step starts from. The year stays within 2000 to 2099, and Up or Down at either end beeps
  // without changing anything.
  const EditorValue jan31{2007, 1, 31, 10, 20, 30};
  // Two digits fill a field and move to the next one: 4 then 5 gives minute 45, and 75 is cut to
  // 59. A single digit stays on its field. On a 12-hour hour at 3 PM, 1 1 keeps PM and gives 23,
  // and 2 alone gives 14 and moves on. On 9 AM, 1 5 keeps only the 5. Typed years add 2000, so 1 2
  // gives 2012 and a lone 1 gives 2001. Any other key drops a pending digit.
  const KeyCase cases[] = {
      {"Up on 2099 beeps", &kUs, {2099, 5, 5, 1, 1, 1}, kFieldYear, {K(EditorKey::Up)}, {2099, 5, 5, 1, 1, 1}, 1, kFieldYear},
      {"Down on 2000 beeps", &kBritain, {2000, 5, 5, 1, 1, 1}, kFieldYear, {K(EditorKey::Down)}, {2000, 5, 5, 1, 1, 1}, 1, kFieldYear},
      {"Up from 31 January", &kUs, jan31, kFieldMonth, {K(EditorKey::Up)}, {2007, 2, 28, 10, 20, 30}, 0, kFieldMonth},
      {"Up from 31 January 2008", &kBritain, {2008, 1, 31, 0, 0, 0}, kFieldMonth, {K(EditorKey::Up)}, {2008, 2, 29, 0, 0, 0}, 0, kFieldMonth},
      {"Up twice from 31 January", &kBritain, jan31, kFieldMonth, {K(EditorKey::Up), K(EditorKey::Up)}, {2007, 3, 31, 10, 20, 30}, 0, kFieldMonth},
      {"Down from 30 April", &kUs, {2007, 4, 30, 0, 0, 0}, kFieldMonth, {K(EditorKey::Down)}, {2007, 3, 31, 0, 0, 0}, 0, kFieldMonth},
      {"4 5 into the minute", &kUs, jan31, kFieldMinute, {T('4'), T('5')}, {2007, 1, 31, 10, 45, 30}, 0, kFieldSecond},
      {"7 5 into the minute", &kBritain, jan31, kFieldMinute, {T('7'), T('5')}, {2007, 1, 31, 10, 59, 30}, 0, kFieldSecond},
      {"4 alone waits", &kBritain, jan31, kFieldMinute, {T('4')}, {2007, 1, 31, 10, 4, 30}, 0, kFieldMinute},
      {"1 1 on 3 PM", &kUs, {2007, 1, 1, 15, 0, 0}, kFieldHour, {T('1'), T('1')}, {2007, 1, 1, 23, 0, 0}, 0, kFieldMinute},
      {"2 on 3 PM", &kUs, {2007, 1, 1, 15, 0, 0}, kFieldHour, {T('2')}, {2007, 1, 1, 14, 0, 0}, 0, kFieldMinute},
      {"1 5 on 9 AM takes the 5", &kUs, {2007, 1, 1, 9, 0, 0}, kFieldHour, {T('1'), T('5')}, {2007, 1, 1, 5, 0, 0}, 0, kFieldMinute},
      {"1 2 on 3 PM is midnight", &kUs, {2007, 1, 1, 15, 0, 0}, kFieldHour, {T('1'), T('2')}, {2007, 1, 1, 0, 0, 0}, 0, kFieldMinute},
      {"1 2 on 2007", &kUs, {2007, 1, 1, 15, 0, 0}, kFieldYear, {T('1'), T('2')}, {2012, 1, 1, 15, 0, 0}, 0, kFieldHour},
      {"a letter on the day", &kBritain, jan31, kFieldDay, {T('Q')}, jan31, 1, kFieldDay},
      {"a digit on the month", &kBritain, jan31, kFieldMonth, {T('3')}, jan31, 0, kFieldMonth},
      {"0 0 on the day", &kBritain, jan31, kFieldDay, {T('0'), T('0')}, {2007, 1, 1, 10, 20, 30}, 0, kFieldMonth},
      {"3 5 in February", &kBritain, {2007, 2, 10, 0, 0, 0}, kFieldDay, {T('3'), T('5')}, {2007, 2, 28, 0, 0, 0}, 0, kFieldMonth},
      {"2 9 on a 24-hour hour", &kBritain, jan31, kFieldHour, {T('2'), T('9')}, {2007, 1, 31, 23, 20, 30}, 0, kFieldMinute},
      {"1 3 on a 24-hour hour", &kBritain, jan31, kFieldHour, {T('1'), T('3')}, {2007, 1, 31, 13, 20, 30}, 0, kFieldMinute},
      {"Up wraps the last day", &kBritain, {2007, 2, 28, 0, 0, 0}, kFieldDay, {K(EditorKey::Up)}, {2007, 2, 1, 0, 0, 0}, 0, kFieldDay},
      {"Down wraps the first day", &kBritain, {2007, 2, 1, 0, 0, 0}, kFieldDay, {K(EditorKey::Down)}, {2007, 2, 28, 0, 0, 0}, 0, kFieldDay},
      {"Down wraps the hour", &kBritain, jan31, kFieldHour, {T('0'), T('0'), K(EditorKey::Left), K(EditorKey::Down)}, {2007, 1, 31, 23, 20, 30}, 0, kFieldHour},
      {"Up on 2008-02-29's year", &kBritain, {2008, 2, 29, 0, 0, 0}, kFieldYear, {K(EditorKey::Up)}, {2009, 2, 28, 0, 0, 0}, 0, kFieldYear},
      {"0 9 on 2008-02-29's year", &kBritain, {2008, 2, 29, 0, 0, 0}, kFieldYear, {T('0'), T('9')}, {2009, 2, 28, 0, 0, 0}, 0, kFieldHour},
      {"1 2 on 2008-02-29's year passes 2001", &kBritain, {2008, 2, 29, 0, 0, 0}, kFieldYear, {T('1'), T('2')}, {2012, 2, 28, 0, 0, 0}, 0, kFieldHour},
      {"0 4 on 2008-02-29's year", &kBritain, {2008, 2, 29, 0, 0, 0}, kFieldYear, {T('0'), T('4')}, {2004, 2, 29, 0, 0, 0}, 0, kFieldHour},
      {"1 alone on 2008-02-29's year", &kBritain, {2008, 2, 29, 0, 0, 0}, kFieldYear, {T('1')}, {2001, 2, 28, 0, 0, 0}, 0, kFieldYear},
      {"End and Home on the day", &kUs, {2008, 2, 10, 1, 2, 3}, kFieldDay, {K(EditorKey::End)}, {2008, 2, 29, 1, 2, 0}, 0, kFieldDay},
      {"Home on the minute", &kUs, jan31, kFieldMinute, {K(EditorKey::Home)}, {2007, 1, 31, 10, 0, 0}, 0, kFieldMinute},
      {"End on the month", &kBritain, {2007, 3, 31, 1, 2, 3}, kFieldMonth, {K(EditorKey::End)}, {2007, 12, 31, 1, 2, 0}, 0, kFieldMonth},
      {"Home on the second", &kBritain, jan31, kFieldSecond, {K(EditorKey::Home)}, {2007, 1, 31, 10, 20, 0}, 0, kFieldSecond},
      {"Home on the year", &kBritain, jan31, kFieldYear, {K(EditorKey::Home)}, {2007, 1, 31, 10, 20, 0}, 0, kFieldYear},
      {"J on January", &kUs, {2007, 1, 31, 0, 0, 5}, kFieldMonth, {T('J')}, {2007, 6, 30, 0, 0, 0}, 0, kFieldMonth},
      {"J on June", &kUs, {2007, 6, 10, 0, 0, 0}, kFieldMonth, {T('J')}, {2007, 7, 10, 0, 0, 0}, 0, kFieldMonth},
      {"M on 31 January", &kBritain, jan31, kFieldMonth, {T('M')}, {2007, 3, 31, 10, 20, 0}, 0, kFieldMonth},
      {"a month letter nobody starts with", &kBritain, jan31, kFieldMonth, {T('X')}, jan31, 1, kFieldMonth},
      {"P on 9 AM", &kUs, {2007, 1, 1, 9, 0, 5}, kFieldAmPm, {T('P')}, {2007, 1, 1, 21, 0, 0}, 0, kFieldAmPm},
      {"A on 9 PM", &kUs, {2007, 1, 1, 21, 0, 0}, kFieldAmPm, {T('A')}, {2007, 1, 1, 9, 0, 0}, 0, kFieldAmPm},
      {"A on 9 AM", &kUs, {2007, 1, 1, 9, 0, 0}, kFieldAmPm, {T('A')}, {2007, 1, 1, 9, 0, 0}, 0, kFieldAmPm},
      {"Space on the day half", &kUs, {2007, 1, 1, 9, 0, 0}, kFieldAmPm, {K(EditorKey::Space)}, {2007, 1, 1, 21, 0, 0}, 0, kFieldAmPm},
      {"Right wraps to the first field", &kUs, jan31, kFieldAmPm, {K(EditorKey::Right)}, jan31, 0, kFieldMonth},
      {"Left wraps to the last field", &kBritain, jan31, kFieldDay, {K(EditorKey::Left)}, jan31, 0, kFieldSecond},
      {"a key between digits starts over", &kBritain, jan31, kFieldMinute, {T('4'), K(EditorKey::Other), T('5')}, {2007, 1, 31, 10, 5, 30}, 0, kFieldMinute},
  };
  // Home, End, month letters and day-half letters also reset the seconds to 0, as the expected
  // values show. J steps to the next month starting with J, so from month 1 it reaches June and
  // from June it reaches July. Space flips the day half, and Right and Left wrap around the field
  // list.
  for (const KeyCase& c : cases) {
    const EditorLocale locale = ReadLocaleFormat(*c.locale, true);
    EditorState state;
    state.value = c.start;
    state.index = IndexOf(locale, c.field);
    int beeps = 0;
    for (const Key& key : c.keys)
      if (PressKey(state, locale, key.key, QChar::fromLatin1(key.text)) == KeyOutcome::Beep) ++beeps;
    EXPECT_EQ(state.value, c.end) << c.what;
    EXPECT_EQ(beeps, c.beeps) << c.what;
    EXPECT_EQ(state.kind(locale), c.endField) << c.what;
  }
}

// The French format is read without time fields; the month's index is found by searching the
// kinds.
TEST(DateTimeEditorKeys, MonthLettersFindLowerCaseMonthNames) {
  // French month names start in lower case ("janvier", "juin"); the letter still finds them.
  const EditorLocale locale = ReadLocaleFormat(QLocale(QLocale::French, QLocale::France), false);
  EditorState state;
  state.value = {2007, 1, 31, 0, 0, 0};
  state.index = static_cast<int>(std::find(locale.kinds.begin(), locale.kinds.end(), kFieldMonth) - locale.kinds.begin());
  EXPECT_EQ(PressKey(state, locale, EditorKey::Other, QChar(u'J')), KeyOutcome::Changed);
  EXPECT_EQ(state.value.month, 6);
  // Day 31 is clamped to June's 30, just as stepping would clamp it.
  EXPECT_EQ(state.value.day, 30);
}

// With index -1, typed digits, moves and steps all report Unchanged. The index stays at -1, so no
// key makes a field current.
TEST(DateTimeEditorKeys, NothingHappensWithoutACurrentField) {
  const EditorLocale locale = ReadLocaleFormat(kBritain, true);
  EditorState state;
  state.index = -1;
  const EditorValue before = state.value;
  EXPECT_EQ(PressKey(state, locale, EditorKey::Other, QChar(u'5')), KeyOutcome::Unchanged);
  EXPECT_EQ(PressKey(state, locale, EditorKey::Right, QChar()), KeyOutcome::Unchanged);
  EXPECT_EQ(PressKey(state, locale, EditorKey::Up, QChar()), KeyOutcome::Unchanged);
  EXPECT_EQ(state.value, before);
  EXPECT_EQ(state.index, -1);
}

}  // namespace
