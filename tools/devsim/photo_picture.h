#pragma once

#include <vector>

namespace tavix::devsim {

// A camera-like test picture: a fixed street scene (sky, buildings with windows, a
// textured ground and a road) rendered once from a fixed seed, a car that drives across
// with the frame number, and sensor grain that differs from frame to frame. Its JPEG is
// about the size a camera sends (about 25 KB for 704 x 240 at quality 75), where the
// flat test pattern compresses to a third of that. Pixels are red, green, blue, top row
// first; the same size and frame number always give the same bytes.
class PhotoPicture {
 public:
  PhotoPicture(int width, int height);

  std::vector<unsigned char> frame(long number) const;

 private:
  int width_;
  int height_;
  std::vector<unsigned char> scene_;
};

}  // namespace tavix::devsim
