#pragma once

#include <cstddef>
#include <string_view>

#include "skin_style.h"

namespace tavix::skingen {

// What the panel key of a descriptor shows on a key of `size`; the picture name tells the
// split key's eight-way face from its sixteen-way one. A caption that would come out
// smaller than the channel keys' text gives way to the key's short caption or glyph.
Face PanelKeyFace(std::size_t key, std::string_view pictureName, QSize size);

}  // namespace tavix::skingen
