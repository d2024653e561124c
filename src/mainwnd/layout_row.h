#pragma once

#include "platform/types.h"
#include "skin/layout_table.h"

namespace tavix::mainwnd {

// The layout table's row `index` (an index past the table reads row 0).
inline const tavix::skin::LayoutTableRow& LayoutRowAt(WORD index) {
  return LayoutTable[index < tavix::skin::kLayoutRowCount ? index : 0];
}

inline int LayoutGroupOf(WORD index) { return static_cast<int>(tavix::skin::LayoutColumnGroup(index)); }

// A rectangle of four columns (left, top, right, bottom).
struct LayoutRect {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
inline LayoutRect LayoutRectAt(const tavix::skin::LayoutTableRow& row, std::size_t firstColumn) {
  return {row[firstColumn], row[firstColumn + 1], row[firstColumn + 2], row[firstColumn + 3]};
}

}  // namespace tavix::mainwnd
