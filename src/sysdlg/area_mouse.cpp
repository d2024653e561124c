/*
 * Follows the mouse over the motion grid picture and decides which cells a click or drag toggles.
 * A press inside the picture arms a drag, and the first move inside starts it at that point. Later
 * moves mark in pending_ every cell the anchor-to-pointer rectangle touches, and the release
 * toggles those cells in the caller's area grid; a press released without a move toggles the one
 * cell under it. While idle, pending_ holds the cell under the pointer as a highlight, and each
 * method returns true when pending_ or the area may have changed, telling the caller to repaint.
 */
#include "sysdlg/area_mouse.h"

#include <algorithm>

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

void SetBit(ts::MotionGrid& grid, int row, int column) {
  // The cell is set only through the toggle, so a cell already set stays set rather than being
  // cleared.
  if (!GridBitSet(grid, row, column)) ts::ToggleMotionGridCell(grid, row, column);
}

}  // namespace

bool AreaMouse::inside(Point point) const {
  return shown_ && point.x >= 0 && point.x < ts::kMotionColumns * kCellWidth && point.y >= 0 &&
         point.y < ts::kMotionRows * rowHeight_;
}

bool AreaMouse::press(Point point) {
  if (state_ == State::Idle && inside(point)) state_ = State::Pressed;
  // A press changes nothing drawn, so it never asks for a repaint.
  return false;
}

bool AreaMouse::move(Point point) {
  const bool in = inside(point);
  switch (state_) {
    case State::Idle:
      return in ? highlight(point) : clearPending();
    case State::Pressed:
      if (!in) return clearPending();
      // The first move clears the idle highlight and anchors the drag here, marking only the cell
      // under it until the pointer moves on.
      pending_.fill(0);
      anchor_ = point;
      highlight(point);
      state_ = State::Dragging;
      return true;
    case State::Dragging: {
      // Outside the picture, or back on the anchor, the last marked rectangle stays as it was.
      if (!in || point == anchor_) return false;
      pending_.fill(0);
      const int left = std::min(anchor_.x, point.x), right = std::max(anchor_.x, point.x);
      const int top = std::min(anchor_.y, point.y), bottom = std::max(anchor_.y, point.y);
      // Closed rectangles: a corner on a cell's edge touches the cells on both sides of it.
      for (int row = 0; row < ts::kMotionRows; ++row)
        for (int column = 0; column < ts::kMotionColumns; ++column)
          if (kCellWidth * column <= right && kCellWidth * (column + 1) >= left && rowHeight_ * row <= bottom &&
              rowHeight_ * (row + 1) >= top)
            SetBit(pending_, row, column);
      return true;
    }
  }
  return false;
}

bool AreaMouse::release(Point point, ts::MotionGrid& area) {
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
  // A press that never moved toggles the cell under the release point: with rowHeight_ 20, a
  // release at y 45 toggles a cell in row 2.
  ts::ToggleMotionGridCell(area, point.y / rowHeight_, point.x / kCellWidth);
  return true;
}

bool AreaMouse::highlight(Point point) {
  const int row = point.y / rowHeight_, column = point.x / kCellWidth;
  // Moves within the highlighted cell change nothing and ask for no repaint.
  if (GridBitSet(pending_, row, column)) return false;
  pending_.fill(0);
  SetBit(pending_, row, column);
  return true;
}

bool AreaMouse::clearPending() {
  // Only a grid that held a set bit reports a change.
  if (std::all_of(pending_.begin(), pending_.end(), [](BYTE b) { return b == 0; })) return false;
  pending_.fill(0);
  return true;
}

}  // namespace tavix::sysdlg
