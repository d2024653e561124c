#pragma once

#include "model_table.h"

namespace tavix::devsim {

struct PictureSize {
  int width;
  int height;
  bool narrow;
};

// The picture a family sends for the resolution the client asked for (RES 1 the narrow
// picture, 2 the P20T's smallest, anything else the wide one) and the video standard.
PictureSize pictureSize(Family family, int videoMode, int resolution);

}  // namespace tavix::devsim
