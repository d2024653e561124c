#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "mainwnd/layout_row.h"
#include "mainwnd/session_window_fixture.h"

using tavix::mainwnd::LayoutRect;
using tavix::mainwnd::LayoutRectAt;
using tavix::mainwnd::LayoutRowAt;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LAYOUT_VIDEO_RECT;
using tavix::testsupport::Devsim;

namespace {

class LiveVideo : public tavix::test::SessionWindowFixture {};

// Pixels of the rectangle within `tolerance` of `colour` in every channel; the
// pictures went through JPEG, so the simulator's bars come back close, not exact.
int PixelsNear(const QImage& shot, const LayoutRect& rect, QColor colour, int tolerance) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  }
  return count;
}

TEST_F(LiveVideo, TheSimulatorsFramesFillTheVideoRectangleAndTheStatusLineCountsThem) {
  Devsim devsim;
  open(devsim, true);
  // The statistics replace the status text once the first two seconds of frames are counted.
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return window->statusText().rfind("FR:", 0) == 0; }))
      << window->statusText();
  EXPECT_NE(window->statusText().find(" fps DR:"), std::string::npos) << window->statusText();
  EXPECT_NE(window->statusText().find(" kbps"), std::string::npos) << window->statusText();

  const LayoutRect video = LayoutRectAt(LayoutRowAt(g_lpApp->w_LayoutIndex), LAYOUT_VIDEO_RECT);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] {
    const QImage shot = window->grab().toImage();
    return PixelsNear(shot, video, QColor(235, 235, 16), 40) > 1000 && PixelsNear(shot, video, QColor(16, 235, 235), 40) > 1000;
  }));
  // Nothing of the picture spills over the chrome around the rectangle.
  const QImage shot = window->grab().toImage();
  const LayoutRect status = LayoutRectAt(LayoutRowAt(g_lpApp->w_LayoutIndex), LAYOUT_STATUS_RECT);
  EXPECT_EQ(PixelsNear(shot, status, QColor(235, 235, 16), 40), 0);
  EXPECT_EQ(PixelsNear(shot, status, QColor(16, 235, 235), 40), 0);
}

}  // namespace
