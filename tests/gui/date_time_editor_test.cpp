/*
 * Drives the CDateTimeEditor widget through real Qt events. The fixture points the program folder
 * at an empty temporary folder, fixes the wall clock, counts beeps through the sink and sets the
 * US locale as default. The tests check where the fields and the two right-hand buttons are laid
 * out, that keys reach the rules and beep through the sink, and that the up-down buttons step the
 * current field. They also cover the calendar entry points, the optional drop-down picture read
 * from the program folder, and which keys pass on to a parent dialog.
 */
#include "gui/date_time_editor.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gui/beep.h"
#include "gui/flat_button.h"
#include "platform/folders.h"
#include "platform/wall_clock.h"

using namespace tavix::gui;

namespace {

class EditorTest : public ::testing::Test {
 protected:
  // All of this is process-wide state, so TearDown restores each item. A freshly created editor
  // takes its value from the fixed clock.
  void SetUp() override {
    saved = tavix::platform::programFolder();
    tavix::platform::setProgramFolder(folder.path().toStdString());
    const std::time_t now = QDateTime(QDate(2007, 1, 31), QTime(15, 20, 30)).toSecsSinceEpoch();
    tavix::platform::setWallNow([now] { return now; });
    setBeepSink([this] { ++beeps; });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    tavix::platform::setProgramFolder(saved);
    tavix::platform::setWallNow({});
    setBeepSink({});
    QLocale::setDefault(QLocale::c());
  }

  // As a keyboard sends it: letters and digits carry their text, a letter in lower case.
  static void key(QWidget& editor, int code) {
    // Named Qt key codes lie far above 0x80 and so carry no text. Letters arrive in lower case, as
    // from an unshifted keyboard.
    const QChar typed = code < 0x80 ? QChar(code) : QChar();
    const QString text = typed.isLetterOrNumber() ? QString(typed.toLower()) : QString();
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &event);
  }

  QTemporaryDir folder;
  std::filesystem::path saved;
  int beeps = 0;
};

// Worked layout: the drop-down button spans w-34 to w-18 and the up-down starts at w-17. Both keep
// a margin of 2 at the top and bottom. The last field must end left of w-35, and a point over the
// buttons maps to no field (-1).
TEST_F(EditorTest, LaysOutFieldsButtonAndUpDownAndFitsTheWidestMonth) {
  CDateTimeEditor editor;
  ASSERT_TRUE(editor.Create());
  const int w = editor.width(), h = editor.height();
  EXPECT_EQ(editor.dropDownButton()->geometry(), QRect(w - 34, 2, 17, h - 4));
  EXPECT_EQ(editor.upDown()->geometry(), QRect(w - 17, 2, 15, h - 4));
  EXPECT_EQ(editor.dropDownButton()->objectName(), "8585");
  EXPECT_EQ(editor.upDown()->objectName(), "8586");
  // January shown at creation; September, the longest name, still fits.
  EXPECT_EQ(editor.state().value, (EditorValue{2007, 1, 31, 15, 20, 30}));
  editor.setValue({2007, 9, 30, 15, 20, 30});
  const QRect last = editor.GetFieldRect(static_cast<int>(editor.localeFormat().kinds.size()) - 1);
  EXPECT_LE(last.right(), w - 35);
  EXPECT_EQ(editor.FieldAtPoint(QPoint(w - 20, h / 2)), -1);
  EXPECT_EQ(editor.FieldAtPoint(editor.GetFieldRect(2).center()), 2);
}

// The year 2099 beeps on Up, and the month Up clamps day 31 to 28. Left from the month, which is
// the first US field, wraps to the day half, where A turns 15 into 3. Right twice reaches the day,
// and 4 5 is cut to 28 before the year becomes current.
TEST_F(EditorTest, KeysReachTheFieldsAndBeepThroughTheSink) {
  CDateTimeEditor editor;
  editor.Create();
  editor.setValue({2099, 1, 31, 15, 20, 30});
  editor.setCurrentField(2);  // the year
  key(editor, Qt::Key_Up);
  EXPECT_EQ(beeps, 1);
  editor.setCurrentField(0);  // the month
  key(editor, Qt::Key_Up);
  EXPECT_EQ(editor.state().value, (EditorValue{2099, 2, 28, 15, 20, 30}));
  key(editor, Qt::Key_Q);  // no month starts with Q
  EXPECT_EQ(beeps, 2);
  key(editor, Qt::Key_Left);  // wraps to AM/PM
  key(editor, Qt::Key_A);
  EXPECT_EQ(editor.state().value.hour, 3);
  key(editor, Qt::Key_Right);  // wraps to the month
  key(editor, Qt::Key_Right);
  key(editor, Qt::Key_4);
  key(editor, Qt::Key_5);  // day 45 is cut to the end of February
  EXPECT_EQ(editor.state().value.day, 28);
  EXPECT_EQ(editor.state().kind(editor.localeFormat()), kFieldYear);
}

// Up on day 31 wraps to 1 and Down wraps back to 31. Clicking a button leaves the focus on the
// editor.
TEST_F(EditorTest, TheUpArrowStepsUpAndTakesTheFocus) {
  QWidget window;
  auto* editor = new CDateTimeEditor(&window);
  editor->Create();
  window.show();
  editor->setCurrentField(1);  // the day
  editor->upDown()->findChild<QToolButton*>("up")->click();
  EXPECT_EQ(editor->state().value.day, 1);
  editor->upDown()->findChild<QToolButton*>("down")->click();
  EXPECT_EQ(editor->state().value.day, 31);
  EXPECT_EQ(window.focusWidget(), editor);
}

TEST_F(EditorTest, TheCalendarEntryPointsSetTheValueAndTheDropDownOpensNothing) {
  CDateTimeEditor editor;
  editor.Create();
  editor.SetValueFromCalendar(QDateTime(QDate(2008, 2, 29), QTime(0, 0)));
  EXPECT_EQ(editor.state().value, (EditorValue{2008, 2, 29, 0, 0, 0}));
  // GetValue returns the value set from the calendar, and the drop-down button opens no popup.
  EXPECT_EQ(editor.CloseCalendar(), 1);
  EXPECT_EQ(editor.GetValue(), QDateTime(QDate(2008, 2, 29), QTime(0, 0)));
  editor.dropDownButton()->click();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(EditorTest, TheDropDownPictureIsUsedOnlyWhenPresent) {
  {
    CDateTimeEditor editor;
    editor.Create();
    EXPECT_TRUE(editor.dropDownButton()->image(0).isNull());
  }
  QDir(folder.path()).mkpath("res/mybutton");
  QImage picture(13, 13, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 0));
  picture.setPixel(6, 6, qRgb(0, 0, 0));
  ASSERT_TRUE(picture.save(folder.path() + "/res/mybutton/calendar.bmp", "BMP"));
  CDateTimeEditor editor;
  editor.Create();
  const QImage shown = editor.dropDownButton()->image(0);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
  EXPECT_EQ(shown.pixel(6, 6), qRgb(0, 0, 0));
}

// The UK order has no day half, so field 3 is the hour and 2 9 gives 23.
TEST_F(EditorTest, ATwentyFourHourLocaleHasNoDayHalf) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  CDateTimeEditor editor;
  editor.Create();
  EXPECT_EQ(editor.localeFormat().kinds.front(), kFieldDay);
  EXPECT_EQ(editor.localeFormat().kinds.back(), kFieldSecond);
  editor.setCurrentField(3);
  key(editor, Qt::Key_2);
  key(editor, Qt::Key_9);
  EXPECT_EQ(editor.state().value.hour, 23);
}

// Counts the key presses that reach the object it watches.
class KeyCounter : public QObject {
 public:
  int presses = 0;

 protected:
  // Returning false lets every press through, so the count records the keys the editor passed on
  // to the dialog.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

TEST_F(EditorTest, KeysTheEditorDoesNotServeReachItsDialog) {
  QDialog dialog;
  auto* editor = new CDateTimeEditor(&dialog);
  editor->Create();
  int rejected = 0;
  QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
  // The hour field of 3 PM, with one digit typed: Esc drops the digit and closes the dialog.
  editor->setCurrentField(3);
  key(*editor, Qt::Key_1);
  // Escape also drops the pending 1. The next 2 therefore gives 14, as a lone 2 does at 3 PM, and
  // not 12.
  key(*editor, Qt::Key_Escape);
  EXPECT_EQ(rejected, 1);
  key(*editor, Qt::Key_2);
  EXPECT_EQ(editor->state().value.hour, 14);
  // The keys it serves stay with it: the arrows, digits, letters, and Space on the day half only.
  KeyCounter reached;
  dialog.installEventFilter(&reached);
  struct Case {
    int field;
    int code;
    bool served;
  };
  // Index 6 is the US day half, the only field where Space is served; Return and F5 always pass
  // through.
  constexpr Case kCases[] = {{3, Qt::Key_Up, true},     {3, Qt::Key_Home, true},  {0, Qt::Key_Q, true},
                             {1, Qt::Key_7, true},      {6, Qt::Key_Space, true}, {1, Qt::Key_Space, false},
                             {1, Qt::Key_Return, false}, {1, Qt::Key_F5, false}};
  for (const Case& c : kCases) {
    editor->setCurrentField(c.field);
    const int before = reached.presses;
    // The key helper gives text only to letters and digits, so Space is built here with its own
    // text.
    if (c.code == Qt::Key_Space) {
      QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QApplication::sendEvent(editor, &space);
    } else {
      key(*editor, c.code);
    }
    EXPECT_EQ(reached.presses - before, c.served ? 0 : 1) << c.field << " " << c.code;
  }
}

TEST_F(EditorTest, AMonthLetterOfAnyScriptReachesTheMonthRule) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  CDateTimeEditor editor;
  editor.Create();
  const auto& kinds = editor.localeFormat().kinds;
  editor.setCurrentField(static_cast<int>(std::find(kinds.begin(), kinds.end(), kFieldMonth) - kinds.begin()));
  // The Cyrillic "ef", as a Russian keyboard sends it, picks February.
  QKeyEvent event(QEvent::KeyPress, 0x0424, Qt::NoModifier, QString(QChar(0x0444)));
  QApplication::sendEvent(&editor, &event);
  EXPECT_EQ(editor.state().value.month, 2);
  EXPECT_EQ(editor.state().value.day, 28);
  EXPECT_EQ(beeps, 0);
}

}  // namespace
