#pragma once

#include <QImage>

#include <filesystem>
#include <string_view>

namespace tavix::gui {

// Loads a skin picture by the name the windows use ("BMP\\power.bmp"); a null image
// when the file is missing or unreadable. Safe on any thread.
QImage LoadSkinImage(std::string_view name);

// The picture in the regular file at `path`; a null image for anything else (a pipe there
// is never waited on) or a file that is no picture.
QImage LoadImageFile(const std::filesystem::path& path);

}  // namespace tavix::gui
