/*
 * Stores each window's shape in a widget property and sets it as the window mask only where the
 * platform plugin shapes windows, so WindowShape returns the last shape even where no mask was
 * set.
 */
#include "gui/window_shape.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

namespace tavix::gui {
namespace {

constexpr const char* kShapeProperty = "tavixWindowShape";

}  // namespace

bool PlatformShapesWindows() { return PlatformShapesWindows(QGuiApplication::platformName()); }

bool PlatformShapesWindows(const QString& platformName) {
  // The name "xcb" must match exactly, while any name that begins with "wayland" counts.
  return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"));
}

void SetWindowShape(QWidget& window, const QRegion& shape) {
  window.setProperty(kShapeProperty, QVariant::fromValue(shape));
  if (PlatformShapesWindows()) window.setMask(shape);
}

void ClearWindowShape(QWidget& window) { SetWindowShape(window, QRegion()); }

QRegion WindowShape(const QWidget& window) { return window.property(kShapeProperty).value<QRegion>(); }

}  // namespace tavix::gui
