#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace tavix::gui {

// Draws the `source` part of `picture` over `target` (both in the painter's coordinates).
// Where the painter's device pixels do not match its coordinates one to one (a display
// scale of 1.25, say), the part is resized, nearest pixel, to exactly the device pixels the
// target covers and placed on them whole: each covered pixel shows a pixel of the part and
// nothing else, with no sampling from the rest of the picture and no row or column left
// uncovered by rounding. One to one, it is a plain copy.
void DrawPictureOnPixels(QPainter& painter, const QRect& target, const QImage& picture, const QRect& source);

// The whole picture over `target`.
void DrawPictureOnPixels(QPainter& painter, const QRect& target, const QImage& picture);

// The device pixels `area` covers under the painter's present transform, rounded the way
// an unsmoothed fill rounds them, so neighbouring areas tile without gap or overlap.
QRect DevicePixelsOf(const QPainter& painter, const QRect& area);

}  // namespace tavix::gui
