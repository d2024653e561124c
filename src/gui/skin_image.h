#pragma once

#include <QImage>

#include <string_view>

namespace tavix::gui {

// Loads a skin picture by the name the windows use ("BMP\\power.bmp"); a null image
// when the file is missing or unreadable. Safe on any thread.
QImage LoadSkinImage(std::string_view name);

}  // namespace tavix::gui
