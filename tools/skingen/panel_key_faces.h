#pragma once

#include <cstddef>
#include <string_view>

#include "skin_style.h"

namespace tavix::skingen {

// What the panel key of a descriptor shows; the picture name tells the split key's
// eight-way face from its sixteen-way one.
Face PanelKeyFace(std::size_t key, std::string_view pictureName);

}  // namespace tavix::skingen
