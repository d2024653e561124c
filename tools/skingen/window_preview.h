#pragma once

#include <QImage>

#include <cstddef>

#include "skin_registry.h"

namespace tavix::skingen {

// The main window as the skin dresses it, for review: the expanded background of a
// layout row with its status bar, title-bar, power and tool buttons, channel bar, a
// placeholder picture in the video rectangle and the panel keys of a device type.
QImage DrawWindowPreview(const SkinSet& set, std::size_t layoutIndex, std::size_t deviceType);

// The image colour dialog as its paint assembles the frame pieces, with its buttons and
// label icons in place.
QImage DrawColourDialogPreview(const SkinSet& set);

}  // namespace tavix::skingen
