#include "gui/device_pixel_picture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

using tavix::gui::DevicePixelsOf;
using tavix::gui::DrawPictureOnPixels;

const QRgb kBackdrop = qRgb(239, 239, 239);
const QRgb kNeighbour = qRgb(250, 250, 250);
const QRgb kEdge = qRgb(20, 20, 20);
const QRgb kInside = qRgb(60, 70, 80);

// A sheet of pictures: the part at `part` has a one-pixel edge around its inside, and every
// pixel around it belongs to a light neighbour.
QImage Sheet(const QRect& part) {
  QImage sheet(part.right() + 4, part.bottom() + 4, QImage::Format_RGB32);
  sheet.fill(kNeighbour);
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x) {
      const bool edge = x == part.left() || x == part.right() || y == part.top() || y == part.bottom();
      sheet.setPixel(x, y, edge ? kEdge : kInside);
    }
  return sheet;
}

struct Case {
  double scale;
  QRect target;
};

// Targets at every quarter-pixel phase a scale of 1.25 gives, odd and even sizes, and other scales.
constexpr double kScales[] = {1.0, 1.25, 1.5, 1.75, 2.0};
const QRect kTargets[] = {{0, 0, 13, 13}, {1, 1, 13, 13}, {2, 3, 17, 11}, {3, 2, 26, 26},
                          {345, 8, 13, 13}, {169, 37, 9, 16}, {21, 301, 40, 28}, {7, 5, 12, 10}};
const QRect kPart(3, 2, 13, 11);

// Paints the part over the target into a device of the given scale, over the backdrop.
QImage Painted(double scale, const QRect& target, const QImage& sheet) {
  QImage device(static_cast<int>((target.right() + 8) * scale) + 2, static_cast<int>((target.bottom() + 8) * scale) + 2,
                QImage::Format_RGB32);
  device.setDevicePixelRatio(scale);
  device.fill(kBackdrop);
  QPainter painter(&device);
  DrawPictureOnPixels(painter, target, sheet, kPart);
  return device;
}

QRect CoveredPixels(double scale, const QRect& target) {
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDevicePixelRatio(scale);
  QPainter painter(&device);
  return DevicePixelsOf(painter, target);
}

// Every device pixel the target covers shows a pixel of the part itself: its edge all round the
// covered pixels, never the backdrop or the neighbouring picture, and nothing outside is touched.
TEST(DevicePixelPicture, CoveredPixelsShowThePartsOwnPixelsOnly) {
  const QImage sheet = Sheet(kPart);
  for (const double scale : kScales) {
    for (const QRect& target : kTargets) {
      const QImage device = Painted(scale, target, sheet);
      const QRect covered = CoveredPixels(scale, target);
      ASSERT_FALSE(covered.isEmpty()) << scale;
      for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
          const QRgb pixel = device.pixel(x, y) | 0xFF000000u;
          if (!covered.contains(x, y)) {
            ASSERT_EQ(pixel, kBackdrop) << scale << " at " << x << "," << y;
            continue;
          }
          const bool edge = x == covered.left() || x == covered.right() || y == covered.top() || y == covered.bottom();
          if (edge)
            ASSERT_EQ(pixel, kEdge) << scale << " at " << x << "," << y << " of " << covered.x() << "," << covered.y()
                                    << " " << covered.width() << "x" << covered.height();
          else
            ASSERT_TRUE(pixel == kEdge || pixel == kInside) << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

// Pictures side by side cover side-by-side pixels: no column or row between them is left to the
// backdrop and none is shared, whatever the scale rounds.
TEST(DevicePixelPicture, NeighbouringTargetsTileTheDevice) {
  for (const double scale : kScales) {
    for (int left = 0; left < 8; ++left) {
      for (const int width : {13, 17, 26}) {
        const QRect first(left, left, width, width);
        const QRect right(left + width, left, width, width);
        const QRect below(left, left + width, width, width);
        EXPECT_EQ(CoveredPixels(scale, first).right() + 1, CoveredPixels(scale, right).left()) << scale << " " << left;
        EXPECT_EQ(CoveredPixels(scale, first).bottom() + 1, CoveredPixels(scale, below).top()) << scale << " " << left;
      }
    }
  }
}

// One to one, the part is copied pixel for pixel, as a plain draw would.
TEST(DevicePixelPicture, OneToOneIsAPlainCopy) {
  QImage sheet(20, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) sheet.setPixel(x, y, qRgb(x * 12, y * 12, (x + y) * 6));
  QImage device(40, 40, QImage::Format_RGB32);
  device.fill(kBackdrop);
  {
    QPainter painter(&device);
    painter.translate(5, 7);
    DrawPictureOnPixels(painter, QRect(2, 3, 10, 9), sheet, QRect(4, 6, 10, 9));
  }
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(device.pixel(7 + x, 10 + y), sheet.pixel(4 + x, 6 + y)) << x << "," << y;
  EXPECT_EQ(device.pixel(6, 10), kBackdrop);
  EXPECT_EQ(device.pixel(17, 10), kBackdrop);
}

}  // namespace
