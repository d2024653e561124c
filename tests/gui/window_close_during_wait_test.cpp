// Any top-level window closed by the window system while the windows wait on the device ends the
// program as a signal does, whichever dialog it is: the close begins before the wait returns, so the
// code that waited shows nothing. A window's own done() meanwhile is only kept for after the wait,
// as is any close during local work.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "gui/gui_inbox.h"
#include "gui/main_window_close.h"
#include "gui/program_close.h"
#include "gui/windows_wait.h"
#include "platform/thread.h"

using tavix::gui::CloseCut;

namespace {

// A wait that is not cut ends once the worker has seen the close taken; a cut that never comes
// ends it after this long, well before the test's time-out.
constexpr auto kUncut = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4);

struct CloseCase {
  const char* name;
  // How the dialog is closed: by the window system, or by its own done().
  bool byWindowSystem;
  CloseCut cut;
  bool endsProgram;
};

// The program's close, as its windows install it, counted (the windows' own closing is not needed
// here).
class WindowCloseDuringWait : public ::testing::Test {
 protected:
  void SetUp() override {
    tavix::gui::SetProgramClose([this] {
      ++programCloses;
      tavix::gui::BeginProgramClose();
    });
  }
  void TearDown() override {
    tavix::gui::SetProgramClose({});
    tavix::gui::EndProgramClose();
  }
  // For the next case of a table.
  void startOver() {
    programCloses = 0;
    tavix::gui::EndProgramClose();
  }

  int programCloses = 0;
};

TEST_F(WindowCloseDuringWait, TheWindowSystemsCloseOfAnyWindowEndsTheProgramWhileItsOwnDoneIsKept) {
  const CloseCase cases[] = {
      {"the window system's close during an exchange", true, CloseCut::Stop, true},
      {"the window system's close during a Cancel's request", true, CloseCut::AfterCancels, true},
      {"the dialog's own done() during an exchange", false, CloseCut::Stop, false},
      {"the window system's close during local work", true, CloseCut::Never, false},
  };
  for (const CloseCase& c : cases) {
    // A dialog nothing marks: the rule holds for every window.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QWindow* native = dialog.windowHandle();
    ASSERT_NE(native, nullptr) << c.name;
    startOver();
    std::atomic<bool> taken{false};
    std::atomic<bool> stoppedAtTaken{false};
    tavix::gui::RunWhileWindowsWait(
        "window close",
        [&] {
          // Handed to the GUI thread as a worker hands anything to the windows.
          tavix::gui::postToGuiThread([&] {
            // As the window system delivers it: to the native window, which hands it to the widget.
            if (c.byWindowSystem) {
              QCoreApplication::postEvent(native, new QCloseEvent);
            } else {
              QMetaObject::invokeMethod(
                  &dialog, [&dialog] { dialog.done(QDialog::Accepted); }, Qt::QueuedConnection);
            }
            // Behind the close in the GUI thread's queue: the close has been taken once this runs.
            QMetaObject::invokeMethod(
                &dialog, [&taken] { taken = true; }, Qt::QueuedConnection);
          });
          const auto until = std::chrono::steady_clock::now() + kUncut;
          while (!taken && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          stoppedAtTaken = tavix::platform::stopRequested();
          // The wait's end is queued now, before the program's close the window's close queued.
        },
        c.cut);
    // What the code that waited sees: a box it would open now opens only while the program is not closing.
    EXPECT_TRUE(taken) << c.name;
    EXPECT_EQ(tavix::gui::ProgramClosing(), c.endsProgram) << c.name << ": when the wait returned";
    EXPECT_EQ(stoppedAtTaken.load(), c.endsProgram && c.cut == CloseCut::Stop) << c.name;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(programCloses, c.endsProgram ? 1 : 0) << c.name;
    // A close kept for after the wait is carried out then; the program's close takes the others.
    EXPECT_EQ(dialog.isVisible(), c.endsProgram) << c.name;
  }
}

// The close that comes when the wait's end is queued already: the code that waited goes on before the
// program's close has run, and still sees the program closing, so it opens no box. A call queued
// right behind the close runs where that code would: after the close, before the program's close,
// which the close queues behind it.
TEST_F(WindowCloseDuringWait, TheCloseThatComesAsTheWaitEndsStillLeavesNoBoxAfterIt) {
  QDialog dialog;
  dialog.show();
  QWindow* native = dialog.windowHandle();
  ASSERT_NE(native, nullptr);
  struct Probe {
    std::atomic<bool> ran{false};
    std::atomic<bool> sawClosing{false};
  };
  auto probe = std::make_shared<Probe>();
  tavix::gui::RunWhileWindowsWait(
      "last moment",
      [&] {
        tavix::gui::postToGuiThread([native, probe] {
          QCoreApplication::postEvent(native, new QCloseEvent);
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [probe] {
                probe->sawClosing = tavix::gui::ProgramClosing();
                probe->ran = true;
              },
              Qt::QueuedConnection);
        });
        const auto until = std::chrono::steady_clock::now() + kUncut;
        while (!probe->ran && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
      },
      CloseCut::Stop);
  ASSERT_TRUE(probe->ran) << "the call behind the close did not run during the wait";
  EXPECT_TRUE(probe->sawClosing) << "right after the close, before the program's close ran";
  EXPECT_TRUE(tavix::gui::ProgramClosing()) << "when the wait returned";
  QCoreApplication::processEvents();
  EXPECT_EQ(programCloses, 1);
}

// A window whose Cancel waits on the device (the upgrade's, closed by the window system once): the
// window system's second close meanwhile comes while the window is still in its first close, and
// still ends the program.
TEST_F(WindowCloseDuringWait, ASecondCloseDuringTheWaitOfTheFirstEndsTheProgram) {
  struct CancelWaits : QDialog {
    std::function<void()> cancel;
    void reject() override {
      cancel();
      QDialog::reject();
    }
  };
  CancelWaits dialog;
  dialog.show();
  QWindow* native = dialog.windowHandle();
  ASSERT_NE(native, nullptr);
  std::atomic<bool> cut{false};
  bool nativeAfterWait = false;
  dialog.cancel = [&] {
    tavix::gui::RunWhileWindowsWait(
        "cancel",
        [&] {
          tavix::gui::postToGuiThread([native] { QCoreApplication::postEvent(native, new QCloseEvent); });
          const auto until = std::chrono::steady_clock::now() + kUncut;
          while (!tavix::platform::stopRequested() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          cut = tavix::platform::stopRequested();
        },
        CloseCut::Stop);
    // Still shown while its close runs on.
    nativeAfterWait = native->handle() != nullptr;
  };
  QCoreApplication::postEvent(native, new QCloseEvent);
  const auto until = std::chrono::steady_clock::now() + 2 * kUncut;
  while (dialog.isVisible() && std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(dialog.isVisible()) << "the first close did not end the window";
  QCoreApplication::processEvents();
  EXPECT_TRUE(cut);
  EXPECT_EQ(programCloses, 1);
  EXPECT_TRUE(nativeAfterWait) << "the second close took the native window from under the dialog";
}

}  // namespace
