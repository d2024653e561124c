// A close asked before a window shows keeps that window off the screen: a signal the event loop has
// not taken yet (it came while the program built its first window) or the program's close under way.
#include "gui/close_signals.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

#include "gui/program_close.h"

namespace {

bool OnScreen(const QWidget& window) { return window.windowHandle() != nullptr && window.windowHandle()->isVisible(); }

bool ProcessUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

TEST(CloseSignals, AWindowThatShowsAfterASignalCameStaysOffTheScreen) {
  int closes = 0;
  tavix::gui::CloseSignals closeSignals([&closes] { ++closes; });
  QWidget before;
  before.show();
  ASSERT_TRUE(OnScreen(before));
  std::raise(SIGTERM);
  // The loop has not turned since: the signal is not taken yet when the next window shows.
  QDialog after;
  after.show();
  EXPECT_FALSE(OnScreen(after));
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(ProcessUntil([&closes] { return closes == 1; }));
  EXPECT_TRUE(OnScreen(before)) << "a window already up is left to the close";
}

TEST(CloseSignals, AWindowThatShowsOnceTheProgramIsClosingStaysOffTheScreen) {
  tavix::gui::CloseSignals closeSignals([] {});
  tavix::gui::BeginProgramClose();
  QDialog box;
  box.show();
  const bool shown = OnScreen(box);
  tavix::gui::EndProgramClose();
  EXPECT_FALSE(shown);
  QDialog later;
  later.show();
  EXPECT_TRUE(OnScreen(later));
}

}  // namespace
