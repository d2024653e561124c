#include <gtest/gtest.h>

#include <QLineEdit>

#include "gui/keys_without_input_method.h"
#include "support_qt/input_method_answer.h"

namespace tavix::gui {
namespace {

using test::AskInputMethodQuery;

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

}  // namespace
}  // namespace tavix::gui
