/*
 * Draws the skin's keys and their text. SkinFont loads the Liberation fonts from files, caching
 * each family by path. ShadesOf and LabelColour turn each Look into fill, border, highlight and
 * text colours. DrawKey paints a rounded gradient key, then either a glyph or a caption. Caption
 * size comes from FittedCaptionSize, which tries each pixel size from the largest down, regular
 * before narrow. KeyCaptionSize and LegibleCaptionSize apply it to a key's caption box, so a
 * caption can be compared with the size a two-digit number gets on the same key.
 */
#include "skin_style.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace tavix::skingen {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/liberation/";

// A file that fails to load, or that yields no families, falls back to the family name "Liberation
// Sans". That result is cached as well, so each path is added to the font database at most once.
QString LoadFamily(const char* file) {
  static std::map<QString, QString> families;
  const QString path = QString(kFontFolder) + file;
  if (!families.contains(path)) {
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList names = id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
    families[path] = names.isEmpty() ? QStringLiteral("Liberation Sans") : names.first();
  }
  return families[path];
}

// Gradient ends, a one-pixel border, and a line along the top edge; a fully transparent highlight
// means DrawKey draws no top line.
struct Shades {
  QColor top, bottom, border, highlight;
};

// Normal breaks out to the shared return after the switch, so it takes the plain key shades.
Shades ShadesOf(Look look) {
  using namespace palette;
  switch (look) {
    case Look::Hover:
      return {kKeyHoverTop, kKeyHoverBottom, kAccent.darker(150), QColor(255, 255, 255, 60)};
    case Look::Pressed:
      return {kKeyPressedTop, kKeyPressedBottom, kEdge, QColor(0, 0, 0, 0)};
    case Look::Restricted:
      return {kKeyRestricted, kKeyRestricted, kEdge.lighter(150), QColor(0, 0, 0, 0)};
    case Look::On:
      return {kAccentTop, kAccentBottom, kEdge, QColor(255, 255, 255, 70)};
    case Look::OnHover:
      return {kAccentTop.lighter(120), kAccentBottom.lighter(125), kAccent.lighter(140), QColor(255, 255, 255, 90)};
    case Look::Normal:
      break;
  }
  return {kKeyTop, kKeyBottom, kEdge, QColor(255, 255, 255, 38)};
}

}  // namespace

QFont SkinFont(int pixelSize, bool bold, bool narrow) {
  const char* file = narrow ? (bold ? "LiberationSansNarrow-Bold.ttf" : "LiberationSansNarrow-Regular.ttf")
                            : (bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
  QFont font(LoadFamily(file));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QColor LabelColour(Look look) {
  switch (look) {
    case Look::Hover:
    case Look::On:
    case Look::OnHover:
      return palette::kLabelHover;
    case Look::Pressed:
      return palette::kLabelPressed;
    case Look::Restricted:
      return palette::kLabelRestricted;
    case Look::Normal:
      break;
  }
  return palette::kLabel;
}

// A font fits when both its horizontal advance and its capital height fit the box. At each size
// the regular face is tried before the narrow one, so a larger narrow size wins over a smaller
// regular one. If nothing fits down to 6, or the largest size is below 6, the result is 6 narrow,
// and the text may overflow.
int FittedCaptionSize(const QRectF& box, const QString& caption, int largestPixelSize, bool* narrow) {
  const auto fits = [&](const QFont& font) {
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(caption) <= box.width() && metrics.capHeight() <= box.height();
  };
  for (int size = largestPixelSize; size >= kSmallestCaptionPixels; --size) {
    for (const bool condensed : {false, true}) {
      if (!fits(SkinFont(size, true, condensed))) continue;
      if (narrow) *narrow = condensed;
      return size;
    }
  }
  if (narrow) *narrow = true;
  return kSmallestCaptionPixels;
}

void DrawFittedCaption(QPainter& painter, const QRectF& box, const QString& caption, QColor colour,
                       int largestPixelSize) {
  bool narrow = false;
  const QFont font = SkinFont(FittedCaptionSize(box, caption, largestPixelSize, &narrow), true, narrow);
  painter.setFont(font);
  painter.setPen(colour);
  const QFontMetricsF metrics(font);
  // Centre on the capital height so captions sit optically in the middle of the key.
  const qreal baseline = box.center().y() + metrics.capHeight() / 2;
  const qreal x = box.center().x() - metrics.horizontalAdvance(caption) / 2;
  painter.drawText(QPointF(x, baseline), caption);
}

// Insets 3 px at the sides and 2 px at top and bottom; a 30 x 20 key gets the box (3, 2, 24 x 16).
QRectF KeyCaptionBox(QSize size) { return QRectF(3, 2, size.width() - 6, size.height() - 4); }

// Example: height 20 gives 220 / 20 = 11; height 10 gives 5, raised to 7; height 30 gives 16,
// capped at 13.
int KeyCaptionLargest(QSize size) { return std::clamp(size.height() * 11 / 20, 7, 13); }

int KeyCaptionSize(QSize size, const QString& caption) {
  return FittedCaptionSize(KeyCaptionBox(size), caption, KeyCaptionLargest(size));
}

int LegibleCaptionSize(QSize size) { return KeyCaptionSize(size, QStringLiteral("16")); }

QImage DrawKey(QSize size, Look look, const Face& face, QColor surround, int radius) {
  // Filling first leaves the surround colour in the corners that fall outside the rounded outline.
  QImage image(size, QImage::Format_RGB32);
  image.fill(surround);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const Shades shades = ShadesOf(look);
  // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp.
  const QRectF outline = QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0, shades.top);
  fill.setColorAt(1, shades.bottom);
  painter.setPen(QPen(shades.border, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(outline, radius, radius);
  // Edge lines run along the straight part of the outline only; a round key has none.
  const bool straightTop = size.width() - 2 * radius > 2;
  if (look == Look::Pressed && straightTop) {
    // An inner shadow along the top and left edges makes the key look pushed in.
    painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
    painter.drawLine(QPointF(radius, 1.5), QPointF(size.width() - radius, 1.5));
    painter.drawLine(QPointF(1.5, radius), QPointF(1.5, size.height() - radius));
  } else if (shades.highlight.alpha() > 0 && straightTop) {
    painter.setPen(QPen(shades.highlight, 1));
    painter.drawLine(QPointF(radius, 1.5), QPointF(size.width() - radius, 1.5));
  }
  // A pressed key moves its glyph or caption 1 px right and down along with the inner shadow.
  const QPointF shift = look == Look::Pressed ? QPointF(1, 1) : QPointF(0, 0);
  const QRectF inner = QRectF(2, 2, size.width() - 4, size.height() - 4).translated(shift);
  QColor colour = LabelColour(look);
  // Restricted always keeps the grey label colour. Hover lightens the tint; every other look uses
  // the tint as given.
  if (face.tint.isValid() && look != Look::Restricted)
    colour = look == Look::Hover ? face.tint.lighter(120) : face.tint;
  if (face.glyph != Glyph::None) {
    // Small keys give the glyph all of their face, larger ones a margin around it.
    const qreal room = std::min(inner.width(), inner.height());
    // Example: an inner area of 10 x 10 gives an 11-px glyph, while 22 x 18 gives 18 × 0.78 ≈ 14
    // px.
    const qreal side = room < 14 ? room + 1 : room * 0.78;
    DrawGlyph(painter, face.glyph, QRectF(inner.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), colour);
  } else {
    // Uses the same box and largest size as KeyCaptionSize, so size checks made with
    // KeyCaptionSize match what is drawn.
    DrawFittedCaption(painter, KeyCaptionBox(size).translated(shift), face.caption, colour, KeyCaptionLargest(size));
  }
  return image;
}

}  // namespace tavix::skingen
