#include "gui/input_free_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "support_qt/waiting_dialog.h"
#include "support_qt/window_system_input.h"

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

// A dialog's own done() during a wait has its close carried out once the wait has ended, keeping the
// dialog's own result (a close in its place would turn an accept into a rejection); what done() ran
// already (its override, its signals) is not run again. A plain close stays a close, and runs the
// dialog's close handler. The close still comes whole when the turn that carries it out is inside a
// further wait.
TEST(InputFreeWait, ADialogsOwnResultDuringTheWaitIsKeptForAfterItAndReportedOnce) {
  struct CountedCloses : QDialog {
    int closeEvents = 0;
    int dones = 0;
    int finishedSignals = 0;
    CountedCloses() { connect(this, &QDialog::finished, this, [this] { ++finishedSignals; }); }
    void closeEvent(QCloseEvent* event) override {
      ++closeEvents;
      QDialog::closeEvent(event);
    }
    void done(int result) override {
      ++dones;
      QDialog::done(result);
    }
  };
  struct Case {
    const char* name;
    std::function<void(QDialog&)> act;
    int result;
    int closeEvents;
  };
  const Case cases[] = {
      {"done(Accepted)", [](QDialog& d) { d.done(QDialog::Accepted); }, QDialog::Accepted, 0},
      {"done(7)", [](QDialog& d) { d.done(7); }, 7, 0},
      {"reject()", [](QDialog& d) { d.reject(); }, QDialog::Rejected, 0},
      {"close()", [](QDialog& d) { d.close(); }, QDialog::Rejected, 1},
  };
  for (const bool waitAgain : {false, true}) {
    for (const tavix::gui::WaitOn on : {tavix::gui::WaitOn::LocalWork, tavix::gui::WaitOn::Device}) {
      for (const Case& c : cases) {
        const std::string name = std::string(c.name) + (on == tavix::gui::WaitOn::Device ? " on the device" : "") +
                                 (waitAgain ? ", then a further wait" : "");
        CountedCloses dialog;
        dialog.show();
        QEventLoop loop;
        QTimer::singleShot(0, &dialog, [&] {
          c.act(dialog);
          loop.quit();
        });
        tavix::gui::execWithoutUserInput(loop, on);
        EXPECT_TRUE(dialog.isVisible()) << name << ": closed during the wait";
        if (waitAgain) {
          // The kept close comes while the further wait runs, which holds it in turn.
          QEventLoop further;
          QTimer::singleShot(0, &dialog, [&] { further.quit(); });
          tavix::gui::execWithoutUserInput(further, on);
          EXPECT_TRUE(dialog.isVisible()) << name << ": closed during the further wait";
        }
        // The kept close, as the event loop turns.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_EQ(dialog.result(), c.result) << name;
        EXPECT_EQ(dialog.closeEvents, c.closeEvents) << name;
        EXPECT_EQ(dialog.finishedSignals, 1) << name;
        EXPECT_EQ(dialog.dones, 1) << name;
      }
    }
  }
}

// A dialog's own close keys (its marked Cancel, Esc) end only a wait for another copy: during local
// work or a wait on the device they are held back as any other input, and the dialog stays.
TEST(InputFreeWait, ADialogsOwnCloseKeysAreHeldBackOutsideAWaitForAnotherCopy) {
  const std::pair<const char*, std::function<void(tavix::test::WaitingDialog&)>> kKeys[] = {
      {"Esc", [](tavix::test::WaitingDialog& d) { tavix::test::PressKeyAsWindowSystem(d, Qt::Key_Escape); }},
      {"its Cancel", [](tavix::test::WaitingDialog& d) { tavix::test::ClickAsWindowSystem(*d.cancel); }},
  };
  for (const tavix::gui::WaitOn on : {tavix::gui::WaitOn::LocalWork, tavix::gui::WaitOn::Device}) {
    for (const auto& [name, press] : kKeys) {
      const std::string named = std::string(name) + (on == tavix::gui::WaitOn::Device ? " on the device" : "");
      tavix::test::WaitingDialog dialog;
      dialog.show();
      QCoreApplication::processEvents();
      QEventLoop loop;
      QTimer::singleShot(0, &dialog, [&, press = press] {
        press(dialog);
        loop.quit();
      });
      tavix::gui::execWithoutUserInput(loop, on);
      QCoreApplication::processEvents();
      EXPECT_TRUE(dialog.isVisible()) << named;
      EXPECT_EQ(dialog.result(), tavix::test::WaitingDialog::kUnset) << named;
    }
  }
}

}  // namespace
