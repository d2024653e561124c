#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include "glyphs.h"

namespace tavix::skingen {

// One palette for the whole skin: dark chrome, light labels, one blue accent, red for
// recording and alarms, amber for turbo.
namespace palette {
inline const QColor kWindow{0x1d, 0x21, 0x27};
inline const QColor kTitleTop{0x2c, 0x32, 0x3a};
inline const QColor kTitleBottom{0x1f, 0x23, 0x29};
inline const QColor kDeck{0x17, 0x1a, 0x1f};
inline const QColor kEdge{0x0b, 0x0d, 0x10};
inline const QColor kRim{0x3a, 0x41, 0x4b};
inline const QColor kKeyTop{0x39, 0x40, 0x4a};
inline const QColor kKeyBottom{0x28, 0x2d, 0x34};
inline const QColor kKeyHoverTop{0x4c, 0x55, 0x61};
inline const QColor kKeyHoverBottom{0x37, 0x3e, 0x47};
inline const QColor kKeyPressedTop{0x17, 0x1a, 0x1e};
inline const QColor kKeyPressedBottom{0x2a, 0x30, 0x37};
inline const QColor kKeyRestricted{0x24, 0x27, 0x2c};
inline const QColor kLabel{0xe4, 0xe8, 0xee};
inline const QColor kLabelHover{0xff, 0xff, 0xff};
inline const QColor kLabelPressed{0x9c, 0xcd, 0xf7};
inline const QColor kLabelRestricted{0x5c, 0x62, 0x6b};
inline const QColor kAccent{0x3d, 0x9b, 0xe9};
inline const QColor kAccentTop{0x34, 0x8b, 0xd6};
inline const QColor kAccentBottom{0x1f, 0x5e, 0x9b};
inline const QColor kRecord{0xe5, 0x48, 0x4d};
inline const QColor kTurbo{0xf5, 0xa5, 0x24};
inline const QColor kOnline{0x3f, 0xb9, 0x50};
inline const QColor kVideo{0x00, 0x00, 0x00};
inline const QColor kStatusTop{0xd9, 0xdf, 0xe6};
inline const QColor kStatusBottom{0xb4, 0xbd, 0xc8};
inline const QColor kDialog{0xdd, 0xdd, 0xdd};
}  // namespace palette

// Liberation Sans (or Sans Narrow) at a pixel size, loaded from the font files so every
// build draws the same glyphs.
QFont SkinFont(int pixelSize, bool bold = true, bool narrow = false);

// The looks of a key: hover lighter, pressed inset, restricted greyed, on (a state
// button's active picture or the current channel) in the accent colour.
enum class Look { Normal, Hover, Pressed, Restricted, On, OnHover };

// What a key shows: a glyph, or else a caption fitted to its width.
struct Face {
  Glyph glyph = Glyph::None;
  QString caption;
  QColor tint;  // the glyph's own colour (record red, turbo amber); invalid for the label colour
};

// A key of the given size and look; the corners outside its rounded outline take the
// colour of the surface it sits on.
QImage DrawKey(QSize size, Look look, const Face& face, QColor surround = palette::kDeck, int radius = 3);

// The label colour of a look.
QColor LabelColour(Look look);

// Draws a caption centred in the box, shrinking (and narrowing) the font until it fits.
void DrawFittedCaption(QPainter& painter, const QRectF& box, const QString& caption, QColor colour,
                       int largestPixelSize = 12);

// The pixel size DrawFittedCaption takes for the caption in the box (never below 6), and
// whether it takes the narrow face.
inline constexpr int kSmallestCaptionPixels = 6;
int FittedCaptionSize(const QRectF& box, const QString& caption, int largestPixelSize, bool* narrow = nullptr);

// Where a key of this size writes its caption, the largest size it tries, and the size
// the caption comes out at.
QRectF KeyCaptionBox(QSize size);
int KeyCaptionLargest(QSize size);
int KeyCaptionSize(QSize size, const QString& caption);

// The smallest text a key of this size may show: what a two-digit channel number gets
// on it, so every label reads as well as the channel keys beside it.
int LegibleCaptionSize(QSize size);

}  // namespace tavix::skingen
