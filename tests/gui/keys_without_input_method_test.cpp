#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <string>

#include "gui/keys_without_input_method.h"
#include "gui/read_only_boxes.h"
#include "support_qt/input_method_answer.h"

namespace tavix::gui {
namespace {

using test::AskInputMethodQuery;
using test::BoxText;
using test::ComposeDeadCircumflexE;
using test::TakesInputMethod;

// A box that takes its keys without the input method says so when asked alone or with other
// questions, in every state it goes through, and answers the other questions as any edit does.
TEST(KeysWithoutInputMethod, TheBoxSaysItTakesNoInputMethodAndAnswersTheRest) {
  QLineEdit plain("1234");
  QLineEdit box("1234");
  TakeKeysWithoutInputMethod(box);
  for (QLineEdit* edit : {&plain, &box}) {
    edit->show();
    edit->setCursorPosition(2);
  }
  const Qt::InputMethodQueries others = Qt::ImCursorPosition | Qt::ImSurroundingText | Qt::ImHints;
  const auto expectNoInputMethod = [&](const char* after) {
    EXPECT_TRUE(AskInputMethodQuery(plain, Qt::ImEnabled, Qt::ImEnabled).toBool()) << after;
    EXPECT_FALSE(AskInputMethodQuery(box, Qt::ImEnabled, Qt::ImEnabled).toBool()) << after;
    EXPECT_FALSE(AskInputMethodQuery(box, others | Qt::ImEnabled, Qt::ImEnabled).toBool()) << after;
    for (Qt::InputMethodQuery q : {Qt::ImCursorPosition, Qt::ImHints})
      EXPECT_EQ(AskInputMethodQuery(box, others | Qt::ImEnabled, q), AskInputMethodQuery(plain, others, q))
          << after << " " << q;
    EXPECT_EQ(AskInputMethodQuery(box, others | Qt::ImEnabled, Qt::ImSurroundingText).toString(), box.text()) << after;
  };
  expectNoInputMethod("as made");
  for (QLineEdit* edit : {&plain, &box}) {
    edit->setReadOnly(true);
    edit->setReadOnly(false);
    edit->setEnabled(false);
    edit->setEnabled(true);
  }
  expectNoInputMethod("after read-only and disabled and back");
}

struct ReadOnlyBoxCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  std::function<void(QWidget&, bool)> setReadOnly;
  bool takesLetters;
};

template <typename Box>
ReadOnlyBoxCase BoxOfKind(const char* name, bool takesLetters) {
  return {name, [] { return std::make_unique<Box>(); },
          [](QWidget& box, bool readOnly) { static_cast<Box&>(box).setReadOnly(readOnly); }, takesLetters};
}

// Every kind of box, read-only as made or made so after it was shown, takes no input method and no
// composed text; made writable again, it takes both as any box does. The rule is the program's
// own (the test program installs it as the program does), not the box's.
TEST(ReadOnlyBoxes, TakeNoInputMethodAndNoComposedTextWheneverTheyBecameReadOnly) {
  const ReadOnlyBoxCase kCases[] = {BoxOfKind<QLineEdit>("line edit", true), BoxOfKind<QPlainTextEdit>("plain text edit", true),
                            BoxOfKind<QTextEdit>("text edit", true), BoxOfKind<QSpinBox>("spin box", false),
                            BoxOfKind<QDoubleSpinBox>("double spin box", false)};
  for (const ReadOnlyBoxCase& c : kCases) {
    for (const bool shownFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (shownFirst ? ", read-only once shown" : ", read-only as made"));
      std::unique_ptr<QWidget> box = c.make();
      if (!shownFirst) c.setReadOnly(*box, true);
      box->show();
      if (shownFirst) c.setReadOnly(*box, true);
      const QString shown = BoxText(*box);
      EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
      EXPECT_FALSE(TakesInputMethod(*box));
      ComposeDeadCircumflexE(*box);
      EXPECT_EQ(BoxText(*box), shown);

      c.setReadOnly(*box, false);
      EXPECT_TRUE(box->testAttribute(Qt::WA_InputMethodEnabled));
      EXPECT_TRUE(TakesInputMethod(*box));
      if (!c.takesLetters) continue;
      ComposeDeadCircumflexE(*box);
      EXPECT_TRUE(BoxText(*box).contains(QStringLiteral("\u00ea"))) << BoxText(*box).toStdString();
    }
  }
}

}  // namespace
}  // namespace tavix::gui
