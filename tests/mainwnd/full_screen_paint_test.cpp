#include <QCoreApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/video_window_port.h"
#include "mainwnd/layout_row.h"
#include "mainwnd/main_window_fixture.h"

using tavix::mainwnd::LayoutRect;
using tavix::mainwnd::LayoutRectAt;
using tavix::mainwnd::LayoutRowAt;
using tavix::skin::LAYOUT_VIDEO_RECT;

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

class FullScreenPaint : public ::testing::Test, protected tavix::test::MainWindowFixture {
 protected:
  // The main window shown and exposed, then the full-screen command given: the drawing thread's
  // next picture makes the switch.
  void openShownAndAskFullScreen(const tavix::testsupport::Devsim& devsim) {
    ASSERT_EQ(open(devsim), 1);
    window->show();
    ASSERT_TRUE(processUntil([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    windowSize = window->size();
    control(8201)->click();
    ASSERT_TRUE(window->TakeScreenModeChange());
  }

  QSize windowSize;
};

// A switch of the screen mode paints the whole window as part of the switch, not at some later
// turn of the event loop: until then the X server shows the resized window's old contents on black.
TEST_F(FullScreenPaint, EachSwitchPaintsTheWholeWindowAtOnce) {
  tavix::testsupport::Devsim devsim;
  openShownAndAskFullScreen(devsim);
  if (HasFatalFailure()) return;

  SwitchWatch entering;
  entering.size = window->workArea().size();
  window->installEventFilter(&entering);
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

// Eight bars, one per colour, across a small picture: a window-sized view shows all eight,
// a corner of the full-screen zoom only the first few.
constexpr std::array<QRgb, 8> kBars = {qRgb(220, 30, 30),  qRgb(30, 30, 220),  qRgb(30, 220, 30),  qRgb(220, 220, 30),
                                       qRgb(30, 220, 220), qRgb(220, 30, 220), qRgb(240, 240, 240), qRgb(120, 60, 0)};
constexpr int kBarWidth = 8;
constexpr int kPictureHeight = 48;

std::vector<BYTE> BarPicture() {
  const int width = kBarWidth * static_cast<int>(kBars.size());
  std::vector<BYTE> rows(static_cast<std::size_t>(width) * kPictureHeight * 3);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb colour = kBars[static_cast<std::size_t>(x / kBarWidth)];
      BYTE* pixel = &rows[(static_cast<std::size_t>(y) * width + x) * 3];
      pixel[0] = static_cast<BYTE>(qBlue(colour));
      pixel[1] = static_cast<BYTE>(qGreen(colour));
      pixel[2] = static_cast<BYTE>(qRed(colour));
    }
  }
  return rows;
}

// Whether `area` of `image` shows the bars side by side across its width, each at its place.
bool ShowsTheBarsAcross(const QImage& image, const QRect& area) {
  const int bars = static_cast<int>(kBars.size());
  for (int i = 0; i < bars; ++i) {
    const QPoint centre(area.left() + (2 * i + 1) * area.width() / (2 * bars), area.center().y());
    if ((image.pixel(centre) & 0xFFFFFFu) != (kBars[static_cast<std::size_t>(i)] & 0xFFFFFFu)) return false;
  }
  return true;
}

// What a window shows the moment it takes a new size: the top-left of its store as the store
// was (the window system keeps that corner until the next paint reaches it).
class ResizeSnapshot : public QObject {
 public:
  QSize size;
  QImage kept;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Resize && window->size() == size && kept.isNull()) {
      if (const auto* store = dynamic_cast<const QImage*>(window->backingStore()->paintDevice()))
        kept = store->copy(QRect(QPoint(0, 0), size));
    }
    return false;
  }
};

// Leaving full screen, the window shows the live picture at its own size from its first moment at
// the window's size, never a corner of the last full-screen picture blown up.
TEST_F(FullScreenPaint, LeavingShowsTheWindowSizedPictureFromTheFirstMoment) {
  tavix::testsupport::Devsim devsim;
  openShownAndAskFullScreen(devsim);
  if (HasFatalFailure()) return;
  const LayoutRect video = LayoutRectAt(LayoutRowAt(g_lpApp->w_LayoutIndex), LAYOUT_VIDEO_RECT);
  const QRect videoArea(QPoint(video.left, video.top), QPoint(video.right - 1, video.bottom - 1));
  const QSize screen = window->workArea().size();
  const std::vector<BYTE> picture = BarPicture();
  // As the drawing thread does: the switch, then a picture zoomed to the work area.
  std::thread([&] {
    window->EnterFullScreen();
    window->PresentPicture({picture.data(), kBarWidth * static_cast<int>(kBars.size()), kPictureHeight, true,
                            screen.width(), screen.height()});
  }).join();
  ASSERT_TRUE(processUntil([&] {
    return window->size() == screen && window->grab().toImage().pixel(screen.width() - 2, screen.height() / 2) ==
                                           kBars.back();
  }));
  // Full screen, the video area shows part of the picture blown up.
  ASSERT_FALSE(ShowsTheBarsAcross(window->grab().toImage(), videoArea));

  ResizeSnapshot leaving;
  leaving.size = windowSize;
  window->installEventFilter(&leaving);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &esc);
  window->removeEventFilter(&leaving);
  ASSERT_FALSE(leaving.kept.isNull());
  const QImage settled = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(ShowsTheBarsAcross(settled, videoArea));
  EXPECT_TRUE(ShowsTheBarsAcross(leaving.kept, videoArea));
  EXPECT_EQ(leaving.kept.convertToFormat(QImage::Format_RGB32).copy(videoArea), settled.copy(videoArea));
}

}  // namespace
