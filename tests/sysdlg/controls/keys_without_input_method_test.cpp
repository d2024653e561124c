#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>

#include "sysdlg/controls/digit_filter.h"
#include "sysdlg/controls/keys_without_input_method.h"

namespace tavix::sysdlg {
namespace {

// What `edit` answers to `asked` (in one question, as the window system's input method asks), read
// for `read`.
QVariant Ask(QLineEdit& edit, Qt::InputMethodQueries asked, Qt::InputMethodQuery read) {
  QInputMethodQueryEvent query(asked);
  QCoreApplication::sendEvent(&edit, &query);
  return query.value(read);
}

// A box that takes its keys without the input method says so when asked alone or with other
// questions, in every state it goes through, and answers the other questions as any edit does.
TEST(KeysWithoutInputMethod, TheBoxSaysItTakesNoInputMethodAndAnswersTheRest) {
  QLineEdit plain("1234");
  QLineEdit box("1234");
  TakeKeysWithoutInputMethod(box);
  QLineEdit digits("80");
  FilterTypedDigits(digits, [](std::uint32_t typed) { return typed; });
  for (QLineEdit* edit : {&plain, &box, &digits}) {
    edit->show();
    edit->setCursorPosition(2);
  }
  const Qt::InputMethodQueries others = Qt::ImCursorPosition | Qt::ImSurroundingText | Qt::ImHints;
  const auto expectNoInputMethod = [&](const char* after) {
    EXPECT_TRUE(Ask(plain, Qt::ImEnabled, Qt::ImEnabled).toBool()) << after;
    for (QLineEdit* edit : {&box, &digits}) {
      const char* which = edit == &box ? "box" : "digit field";
      EXPECT_FALSE(Ask(*edit, Qt::ImEnabled, Qt::ImEnabled).toBool()) << which << " " << after;
      EXPECT_FALSE(Ask(*edit, others | Qt::ImEnabled, Qt::ImEnabled).toBool()) << which << " " << after;
      for (Qt::InputMethodQuery q : {Qt::ImCursorPosition, Qt::ImHints})
        EXPECT_EQ(Ask(*edit, others | Qt::ImEnabled, q), Ask(plain, others, q)) << which << " " << after << " " << q;
      EXPECT_EQ(Ask(*edit, others | Qt::ImEnabled, Qt::ImSurroundingText).toString(), edit->text())
          << which << " " << after;
    }
  };
  expectNoInputMethod("as made");
  for (QLineEdit* edit : {&plain, &box, &digits}) {
    edit->setReadOnly(true);
    edit->setReadOnly(false);
    edit->setEnabled(false);
    edit->setEnabled(true);
  }
  expectNoInputMethod("after read-only and disabled and back");
}

}  // namespace
}  // namespace tavix::sysdlg
