#include <QCoreApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <thread>

#include "mainwnd/main_window_fixture.h"

namespace {

// Watches the main window: once it has been resized to `size`, it queues a mark behind
// everything already queued and notes whether a paint of the whole window came first.
class SwitchWatch : public QObject {
 public:
  QSize size;
  bool resized = false;
  bool marked = false;
  bool paintedBeforeMark = false;
  QSize storeAtResize;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Resize && window->size() == size && !resized) {
      resized = true;
      storeAtResize = window->backingStore()->size();
      QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    } else if (event->type() == QEvent::Paint && resized && !marked &&
               static_cast<QPaintEvent*>(event)->rect() == window->rect()) {
      paintedBeforeMark = true;
    }
    return false;
  }
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    marked = true;
    return true;
  }
};

class FullScreenPaint : public ::testing::Test, protected tavix::test::MainWindowFixture {};

// A switch of the screen mode paints the whole window as part of the switch, not at some later
// turn of the event loop: until then the X server shows the resized window's old contents on black.
TEST_F(FullScreenPaint, EachSwitchPaintsTheWholeWindowAtOnce) {
  tavix::testsupport::Devsim devsim;
  ASSERT_EQ(open(devsim), 1);
  window->show();
  ASSERT_TRUE(processUntil([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
  const QSize windowSize = window->size();

  SwitchWatch entering;
  entering.size = window->workArea().size();
  window->installEventFilter(&entering);
  control(8201)->click();
  ASSERT_TRUE(window->TakeScreenModeChange());
  std::thread([this] { window->EnterFullScreen(); }).join();
  ASSERT_TRUE(processUntil([&] { return entering.marked; }));
  EXPECT_TRUE(entering.paintedBeforeMark);
  // The screen-sized store was made before the window grew, so that first paint was a quick one.
  EXPECT_EQ(entering.storeAtResize, entering.size);
  window->removeEventFilter(&entering);

  SwitchWatch leaving;
  leaving.size = windowSize;
  window->installEventFilter(&leaving);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &esc);
  ASSERT_TRUE(processUntil([&] { return leaving.marked; }));
  EXPECT_TRUE(leaving.paintedBeforeMark);
  window->removeEventFilter(&leaving);
}

}  // namespace
