/*
 * Turns press, move and release events over the area editor into highlight and toggle changes on
 * motion grids. While idle, hovering keeps exactly one cell lit in `pending`. A press inside moves
 * to Pressed, and the first move inside starts Dragging from an anchor; each later move rebuilds
 * `pending` as the rectangle's cells. A release toggles those cells, or the single clicked cell,
 * in the caller's area.
 */
#include "sysdlg/pages/dvr/area_mouse.h"

#include <algorithm>

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// The grid offers only a toggle, so a set is a toggle guarded by a check. Setting an already-set
// bit leaves it set.
void SetBit(ts::MotionGrid& grid, int row, int column) {
  if (!GridBitSet(grid, row, column)) ts::ToggleMotionGridCell(grid, row, column);
}

}  // namespace

bool AreaMouse::inside(Point point) const {
  return shown_ && grid_.contains(point.x, point.y);
}

bool AreaMouse::press(Point point) {
  // A press shows nothing yet, so it never asks for a repaint. A press outside, or while already
  // pressed or dragging, is ignored.
  if (state_ == State::Idle && inside(point)) state_ = State::Pressed;
  return false;
}

bool AreaMouse::move(Point point) {
  const bool in = inside(point);
  switch (state_) {
    case State::Idle:
      return in ? highlight(point) : clearPending();
    case State::Pressed:
      if (!in) return clearPending();
      // The first move after a press drops the hover highlight and fixes the anchor. The rectangle
      // starts as the one cell under the pointer.
      pending_.fill(0);
      anchor_ = point;
      highlight(point);
      state_ = State::Dragging;
      return true;
    case State::Dragging: {
      // Moves outside the picture, or back onto the anchor, keep the last rectangle as it was.
      if (!in || point == anchor_) return false;
      pending_.fill(0);
      // Example with 20-pixel columns: anchor x 25 and point x 40 select columns 1 and 2. Column 2
      // starts at 40, so the closed test touches it.
      const int left = std::min(anchor_.x, point.x), right = std::max(anchor_.x, point.x);
      const int top = std::min(anchor_.y, point.y), bottom = std::max(anchor_.y, point.y);
      // Closed rectangles: a corner on a cell's edge touches the cells on both sides of it.
      for (int row = 0; row < ts::kMotionRows; ++row)
        for (int column = 0; column < ts::kMotionColumns; ++column)
          if (grid_.cellLeft(column) <= right && grid_.cellLeft(column + 1) >= left && grid_.cellTop(row) <= bottom &&
              grid_.cellTop(row + 1) >= top)
            SetBit(pending_, row, column);
      return true;
    }
  }
  return false;
}

bool AreaMouse::release(Point point, ts::MotionGrid& area) {
  // The drag's cells are toggled even when the release falls outside the picture. The highlight is
  // then cleared.
  if (state_ == State::Dragging) {
    for (int row = 0; row < ts::kMotionRows; ++row)
      for (int column = 0; column < ts::kMotionColumns; ++column)
        if (GridBitSet(pending_, row, column)) ts::ToggleMotionGridCell(area, row, column);
    pending_.fill(0);
    state_ = State::Idle;
    return true;
  }
  if (state_ != State::Pressed) return false;
  // A release outside the picture still ends the press, so no later move drags without a button.
  state_ = State::Idle;
  if (!inside(point)) return false;
  ts::ToggleMotionGridCell(area, grid_.rowAt(point.y), grid_.columnAt(point.x));
  return true;
}

bool AreaMouse::highlight(Point point) {
  const int row = grid_.rowAt(point.y), column = grid_.columnAt(point.x);
  // Staying within the same cell keeps the highlight, and returning false avoids a repaint.
  if (GridBitSet(pending_, row, column)) return false;
  pending_.fill(0);
  SetBit(pending_, row, column);
  return true;
}

bool AreaMouse::clearPending() {
  // When nothing is lit, returns false so that moves outside the picture do not repaint.
  if (std::all_of(pending_.begin(), pending_.end(), [](BYTE b) { return b == 0; })) return false;
  pending_.fill(0);
  return true;
}

}  // namespace tavix::sysdlg
