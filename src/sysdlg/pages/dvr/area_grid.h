#pragma once

#include "sections/motion_grid.h"

namespace tavix::sysdlg {

// The area editor's 16 x 12 cells in the view's own pixels: 20 wide, and 19 high on NTSC or 23 on
// PAL. The picture is stretched under this grid, so every cell drawn is the cell the mouse hits.
struct AreaGrid {
  static constexpr int kCellWidth = 20;
  int rowHeight = 19;

  int width() const { return tavix::sections::kMotionColumns * kCellWidth; }
  int height() const { return tavix::sections::kMotionRows * rowHeight; }
  bool contains(int x, int y) const { return x >= 0 && x < width() && y >= 0 && y < height(); }
  // The cell under a point inside the grid.
  int columnAt(int x) const { return x / kCellWidth; }
  int rowAt(int y) const { return y / rowHeight; }
  int cellLeft(int column) const { return column * kCellWidth; }
  int cellTop(int row) const { return row * rowHeight; }
};

}  // namespace tavix::sysdlg
