#pragma once

#include <QImage>

#include "skin_registry.h"

namespace tavix::skingen {

// Every picture of the set on one sheet, at its own size (large ones scaled down), each
// with its name under it, for reviewing the skin as a whole.
QImage DrawContactSheet(const SkinSet& set);

}  // namespace tavix::skingen
