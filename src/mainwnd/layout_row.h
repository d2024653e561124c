#pragma once

#include <array>

#include "platform/types.h"

constexpr std::size_t kLayoutRows = 18;
constexpr std::size_t kLayoutColumns = 79;
using LayoutRow = std::array<WORD, kLayoutColumns>;

// The layout table's row `index` (rows past the table read as row 0).
const LayoutRow& LayoutRowAt(WORD index);

// The column group of a layout row: 0 NTSC VGA-wide, 1 NTSC QVGA-wide, 2 PAL VGA-wide,
// 3 PAL QVGA-wide, 4 and 5 the small pictures.
inline int LayoutGroupOf(WORD index) { return index % 6; }

// Rectangles the window reads from a row.
struct LayoutRect {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
inline LayoutRect LayoutRectAt(const LayoutRow& row, std::size_t firstColumn) {
  return {row[firstColumn], row[firstColumn + 1], row[firstColumn + 2], row[firstColumn + 3]};
}

constexpr std::size_t kLayoutWindowCollapsed = 0;
constexpr std::size_t kLayoutWindowExpanded = 4;
constexpr std::size_t kLayoutBackground = 8;
constexpr std::size_t kLayoutVideo = 12;
constexpr std::size_t kLayoutStatus = 16;
constexpr std::size_t kLayoutPower = 20;
constexpr std::size_t kLayoutExpandButton = 24;
constexpr std::size_t kLayoutCollapseButton = 28;
constexpr std::size_t kLayoutTitleButtons = 32;
constexpr std::size_t kLayoutInfoLine = 69;
constexpr std::size_t kLayoutUserIcon = 75;
