#pragma once

#include "sections/motion_grid.h"
#include "sysdlg/pages/dvr/area_grid.h"

namespace tavix::sysdlg {

// The mouse over the area editor's picture, in the picture's own coordinates (origin at its top
// left): a click toggles one cell, a drag toggles every cell its rectangle touches, and hovering
// highlights the cell under the pointer. A set bit of `pending` marks a highlighted cell.
class AreaMouse {
 public:
  enum class State { Idle, Pressed, Dragging };
  struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
  };
  // Rows are 19 pixels high on NTSC and 23 on PAL.
  explicit AreaMouse(int rowHeight) : grid_{rowHeight} {}

  const AreaGrid& grid() const { return grid_; }
  // Nothing is inside the picture before it has been shown.
  void setShown(bool shown) { shown_ = shown; }
  // Each returns true when the picture must be repainted; releases change `area`.
  bool press(Point point);
  bool move(Point point);
  bool release(Point point, tavix::sections::MotionGrid& area);

  State state() const { return state_; }
  const tavix::sections::MotionGrid& pending() const { return pending_; }
  bool inside(Point point) const;

 private:
  bool highlight(Point point);
  bool clearPending();

  AreaGrid grid_;
  bool shown_ = false;
  State state_ = State::Idle;
  tavix::sections::MotionGrid pending_{};
  Point anchor_;
};

// Whether the cell's bit is set: a cleared cell of an area, a highlighted one of `pending`.
inline bool GridBitSet(const tavix::sections::MotionGrid& grid, int row, int column) {
  return !tavix::sections::MotionGridCellSelected(grid, row, column);
}

}  // namespace tavix::sysdlg
