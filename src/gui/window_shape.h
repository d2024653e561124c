#pragma once

#include <QRegion>
#include <QString>

class QWidget;

namespace tavix::gui {

// Shapes a top-level window. Only some window systems can shape a window (X11, Wayland); on the
// others (the offscreen platform the tests use, a frame buffer) Qt would merely print a complaint
// for every shaped window, so there the shape is only kept on the window.
void SetWindowShape(QWidget& window, const QRegion& shape);
// Back to a plain rectangle.
void ClearWindowShape(QWidget& window);
// The shape last given (empty: the plain rectangle), whether or not the platform could apply it.
QRegion WindowShape(const QWidget& window);

// True when the running platform plugin applies window shapes.
bool PlatformShapesWindows();
// True when the platform plugin of that name applies window shapes.
bool PlatformShapesWindows(const QString& platformName);

}  // namespace tavix::gui
