/*
 * Does the flat button's colour arithmetic, its greyed, darkened and masked copies of an image,
 * and the placement of an image beside a caption, all without a window. The grey and dark copies
 * share one pixel walk that compares only red, green and blue against the transparent key and
 * changes every other pixel. LayoutImage only computes rectangles, and IsOpenableLink decides
 * which links a button may open.
 */
#include "gui/flat_button_rules.h"

#include <QUrl>

#include <algorithm>

namespace tavix::gui {

QRgb ShiftedColour(QRgb colour, int shade) {
  const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
  const int low = std::min({r, g, b});
  const int high = std::max({r, g, b});
  // The range is never empty because low >= 0 and high <= 255. For (250, 10, 100) with shade 20,
  // the range is -10..5, so every channel gains 5, giving (255, 15, 105).
  const int amount = std::clamp(shade, -low, 255 - high);
  return qRgb(r + amount, g + amount, b + amount);
}

QRgb Darken(QRgb colour, double factor) {
  // A NaN factor also fails this test and leaves the colour unchanged.
  if (!(factor > 0.0 && factor <= 1.0)) return colour;
  // For c = 200 and factor 0.25, the channel becomes 150.
  const auto channel = [factor](int c) { return static_cast<int>(c - factor * c); };
  return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

QRgb Grey(QRgb colour) {
  // Pure red (255, 0, 0) gives 76 in each channel.
  const int g = static_cast<int>(0.299 * qRed(colour) + 0.587 * qGreen(colour) + 0.114 * qBlue(colour));
  return qRgb(g, g, g);
}

namespace {

template <typename Change>
QImage MapOpaquePixels(const QImage& image, QRgb transparent, Change change) {
  // Converting drops alpha, and comparing through RGB_MASK ignores whatever alpha the key carries.
  QImage out = image.convertToFormat(QImage::Format_RGB32);
  const QRgb key = transparent & RGB_MASK;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & RGB_MASK) != key) row[x] = change(row[x]);
  }
  return out;
}

}  // namespace

QImage GreyImage(const QImage& image, QRgb transparent) { return MapOpaquePixels(image, transparent, Grey); }

QImage DarkImage(const QImage& image, QRgb transparent) {
  return MapOpaquePixels(image, transparent, [](QRgb c) { return Darken(c, 0.25); });
}

QImage MaskedImage(const QImage& image, QRgb transparent) {
  // ARGB32 makes the zero written below fully transparent, not black.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = transparent & RGB_MASK;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & RGB_MASK) == key) row[x] = 0;
  }
  return out;
}

ImagePlacement LayoutImage(const QRect& item, QSize size, int alignment, bool hasCaption, QPoint margin,
                           QPoint pressShift) {
  const int w = size.width(), h = size.height();
  QRect caption = item;
  QPoint at = item.topLeft();
  // For an item 100 wide and an image 20 wide, the image starts at left + 40.
  const int centredX = item.left() + (item.width() - w) / 2;
  const int centredY = item.top() + (item.height() - h) / 2;
  switch (alignment) {
    case 0:
      at = {hasCaption ? item.left() + margin.x() : centredX, centredY};
      // The caption starts after the margin, the image and a second margin. With left 0, margin 4
      // and width 16, it starts at 24.
      if (hasCaption) caption.setLeft(item.left() + margin.x() + w + margin.x());
      break;
    case 1:
      at = {centredX, hasCaption ? item.top() + margin.y() : centredY};
      if (hasCaption) caption.setTop(item.top() + margin.y() + h);
      break;
    case 2:
      if (hasCaption) {
        caption.setLeft(item.left() + margin.x());
        // QRect::right() is left + width - 1, so for right 99, width 16 and margin 4 the image
        // spans 80..95 and leaves 4 pixels to the edge.
        caption.setRight(item.right() - w - margin.x());
        at = {item.right() + 1 - w - margin.x(), centredY};
      } else {
        // Without a caption the image is centred across but sits at the top, not centred down.
        at = {centredX, item.top()};
      }
      break;
    // Any other value, 3 included, keeps the image at the top-left with no margin and the caption
    // over the whole item.
    default:
      break;
  }
  // Only the image moves when pressed; the caption stays where it is.
  return {QRect(at + pressShift, size), caption};
}

bool IsOpenableLink(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // The scheme is compared in lower case, so "HTTPS" passes too.
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace tavix::gui
