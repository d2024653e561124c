#pragma once

#include <QFontMetrics>
#include <QString>

#include <string_view>

namespace tavix::gui {

// A text the device sent (a title, a channel name) as the user should see it: its bytes
// read as UTF-8 when they are valid UTF-8, else one character per byte (Latin-1), so an
// older device's accented title shows its letters instead of replacement marks.
QString DeviceText(std::string_view bytes);

// The same, cut with an ellipsis to `width` pixels of `metrics`, so it stays inside the
// rectangle it is painted in.
QString ElidedDeviceText(std::string_view bytes, const QFontMetrics& metrics, int width);

}  // namespace tavix::gui
