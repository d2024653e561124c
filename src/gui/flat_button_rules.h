#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

// The flat button's colour arithmetic, generated images and image placement, without a window.
namespace tavix::gui {

// Result codes of the flat button's operations.
constexpr int kFlatOk = 0;
constexpr int kFlatNoImageInfo = 1;
constexpr int kFlatNoMask = 2;
constexpr int kFlatBadIndex = 3;
constexpr int kFlatBadAlignment = 4;
constexpr int kFlatBadValue = 5;
constexpr int kFlatBadShift = 6;

// Second-image codes: a grey or a darkened copy of the first image.
constexpr int kSecondImageGrey = -2;
constexpr int kSecondImageDark = -3;

// Adds `shade` to red, green and blue alike, limited so that no channel leaves 0..255.
QRgb ShiftedColour(QRgb colour, int shade);
// Each channel c becomes c - factor * c (truncated) for 0 < factor <= 1; else unchanged.
QRgb Darken(QRgb colour, double factor);
// The grey of equal channels 0.299 red + 0.587 green + 0.114 blue, truncated.
QRgb Grey(QRgb colour);

// Copies of `image` in which every pixel but those of `transparent` is greyed or darkened by 0.25.
QImage GreyImage(const QImage& image, QRgb transparent);
QImage DarkImage(const QImage& image, QRgb transparent);
// `image` with the pixels of `transparent` fully transparent, so that only the opaque ones
// are painted.
QImage MaskedImage(const QImage& image, QRgb transparent);

struct ImagePlacement {
  QRect image;
  QRect caption;
};

// Where an image of `size` and the caption sit in `item` for an alignment of 0 (image left
// of the caption), 1 (above), 2 (right) or 3 (left at the top-left corner); `pressShift`
// moves the image of a pressed push button.
ImagePlacement LayoutImage(const QRect& item, QSize size, int alignment, bool hasCaption, QPoint margin,
                           QPoint pressShift);

// Only web links are opened from a button.
bool IsOpenableLink(const QString& link);

}  // namespace tavix::gui
