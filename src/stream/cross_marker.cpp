#include "stream/cross_marker.h"

#include <cstddef>

namespace {

constexpr int kArm = 8;         // the cross reaches 8 pixels each way from its centre
constexpr int kCornerFrom = 5;  // corner strokes run from 5 to 8 pixels out

class MarkerPen {
 public:
  MarkerPen(BYTE* picture, int width, int height, DWORD colour)
      : picture_(picture),
        width_(width),
        height_(height),
        bytes_{static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16)} {}

  void put(int column, int row) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) return;
    BYTE* pixel = picture_ + (static_cast<std::size_t>(row) * width_ + column) * 3;
    for (int i = 0; i < 3; ++i) pixel[i] = bytes_[i];
  }

 private:
  BYTE* picture_;
  int width_;
  int height_;
  BYTE bytes_[3];
};

}  // namespace

int DrawCrossMarker(BYTE* picture, WORD width, WORD height, DWORD colour, int, WORD centreX, WORD centreY, WORD, WORD) {
  const MarkerPen pen(picture, width, height, colour);
  const int x = centreX;
  // Buffer rows count from the picture's bottom line, so the marker shows one line above the centre.
  const int r = height - centreY;
  for (int d = -kArm; d <= kArm; ++d) {
    for (int t = -1; t <= 1; ++t) {
      pen.put(x + d, r + t);  // horizontal bar
      pen.put(x + t, r + d);  // vertical bar
    }
    if (d <= -kCornerFrom || d >= kCornerFrom) {
      pen.put(x + d, r - kArm);  // corner strokes along the top and bottom edges
      pen.put(x + d, r + kArm);
      pen.put(x - kArm, r + d);  // and along the left and right edges
      pen.put(x + kArm, r + d);
    }
  }
  return 1;
}
