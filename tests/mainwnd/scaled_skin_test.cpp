#include <QImage>
#include <QRegion>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "mainwnd/session_window_fixture.h"

using tavix::testsupport::Devsim;

namespace {

class ScaledSkin : public tavix::test::SessionWindowFixture {};

// The colours round the outside of a picture.
std::set<QRgb> EdgeColours(const QImage& picture) {
  std::set<QRgb> colours;
  for (int x = 0; x < picture.width(); ++x) {
    colours.insert(picture.pixel(x, 0));
    colours.insert(picture.pixel(x, picture.height() - 1));
  }
  for (int y = 0; y < picture.height(); ++y) {
    colours.insert(picture.pixel(0, y));
    colours.insert(picture.pixel(picture.width() - 1, y));
  }
  return colours;
}

// The device pixels a window rectangle covers at a scale, edges rounded to the nearest pixel.
QRect DeviceRect(const QRect& area, double scale) {
  const int left = qRound(area.x() * scale);
  const int top = qRound(area.y() * scale);
  return {left, top, qRound((area.x() + area.width()) * scale) - left,
          qRound((area.y() + area.height()) * scale) - top};
}

// At a display scale that is not a whole number, every key of the dressed window (title bar,
// channel strip, front panel) covers its pixels with its own picture: its outermost rows and
// columns show only colours of its picture's edge, never a light line of the window colour
// where rounding left a row or column uncovered.
TEST_F(ScaledSkin, EveryKeyEdgeShowsItsOwnPictureAtFractionalScales) {
  // The build's own skin, which the build draws beside the program.
  const std::filesystem::path skin = std::filesystem::path(TAVIX_BIN_DIR) / "BMP";
  ASSERT_TRUE(std::filesystem::is_directory(skin)) << skin;
  std::filesystem::copy(skin, folder / "BMP", std::filesystem::copy_options::recursive);
  Devsim devsim;
  open(devsim, false);
  // The front panel's keys.
  press(8192);
  window->show();
  ASSERT_TRUE(tavix::test::processEventsUntil(
      [this] { return window->windowHandle() != nullptr && window->windowHandle()->isExposed(); }));

  std::set<std::string> checked;
  for (const double scale : {1.25, 1.5, 1.75}) {
    QImage shot(qRound(window->width() * scale) + 1, qRound(window->height() * scale) + 1, QImage::Format_RGB32);
    shot.setDevicePixelRatio(scale);
    shot.fill(Qt::black);
    window->render(&shot);
    for (CVtxButton* key : window->findChildren<CVtxButton*>()) {
      if (!key->isVisible() || !key->mask().isEmpty() || key->width() < 4 || key->height() < 4) continue;
      const std::set<QRgb> own = EdgeColours(key->grab().toImage().convertToFormat(QImage::Format_RGB32));
      const QRect covered = DeviceRect(QRect(key->mapTo(window.get(), QPoint(0, 0)), key->size()), scale);
      std::ostringstream where;
      where << "key " << key->objectName().toStdString() << " at scale " << scale;
      int strays = 0;
      for (int y = covered.top(); y <= covered.bottom(); ++y) {
        for (int x = covered.left(); x <= covered.right(); ++x) {
          const bool edge = x == covered.left() || x == covered.right() || y == covered.top() || y == covered.bottom();
          if (edge && !own.count(shot.pixel(x, y))) ++strays;
        }
      }
      EXPECT_EQ(strays, 0) << where.str();
      checked.insert(key->objectName().toStdString());
    }
  }
  // Among them the title bar's Close button, the channel strip's right arrow, PLAY and the
  // panel's channel keys 7 to 12.
  for (const char* id : {"8202", "8428", "8232", "8256", "8257", "8258", "8259", "8260", "8261"})
    EXPECT_TRUE(checked.count(id)) << id;
}

}  // namespace
