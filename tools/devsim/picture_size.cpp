/*
 * Maps a family, a video mode and a resolution code to picture dimensions. A nonzero videoMode
 * picks the taller height for Recorder, K47R and H6N; P20T ignores it.
 */
#include "picture_size.h"

namespace tavix::devsim {

PictureSize pictureSize(Family family, int videoMode, int resolution) {
  bool pal = videoMode != 0;
  bool narrow = resolution == 1 || resolution == 2;
  switch (family) {
    case Family::Recorder:
      return {narrow ? 320 : 640, pal ? 276 : 228, narrow};
    case Family::K47R:
    case Family::H6N:
      return {narrow ? 352 : 704, pal ? 288 : 240, narrow};
    case Family::P20T:
      if (resolution == 2) return {160, 120, true};
      return narrow ? PictureSize{320, 240, true} : PictureSize{640, 480, false};
  }
  // Reached only for a Family value that no case above matches.
  return {640, 480, false};
}

}  // namespace tavix::devsim
