#include "gui/input_free_wait.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Types one letter into `target` as the window system delivers a key, through the application's
// filters.
void Type(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(target, &press);
}

void PressEscape(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// A box that opens during the wait (a worker's queued message) takes the user's answer and closes,
// so the wait can end; the windows that were there before take no input.
TEST(InputFreeWait, ABoxOpenedMeanwhileTakesInputAndOthersDoNot) {
  QLineEdit before;
  before.show();
  int boxResult = -1;
  bool timedOut = false;
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    Type(&before);
    QDialog box;
    box.setModal(true);
    QTimer::singleShot(0, &box, [&box] { PressEscape(&box); });
    // Without the answer the box would hold the wait: a generous ceiling hides it, which ends its
    // loop even where its own close is held back.
    QTimer::singleShot(30000, &box, [&] {
      timedOut = true;
      box.hide();
    });
    boxResult = box.exec();
    loop.quit();
  });
  tavix::gui::execWithoutUserInput(loop);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(boxResult, QDialog::Rejected);
  EXPECT_TRUE(before.text().isEmpty());
}

}  // namespace
