#pragma once

#include <array>
#include <cstddef>

#include "platform/types.h"

namespace tavix::skin {

// The main window's geometry per device family, video standard and picture size.
// Rows 0-5 serve the K41R, K43R and K45R recorders, 6-11 the K47R and H6N family,
// 12-17 the P20T; a row's position modulo 6 is its column group (NTSC VGA-wide, NTSC
// QVGA-wide, PAL VGA-wide, PAL QVGA-wide, NTSC small, PAL small).
constexpr std::size_t kLayoutRowCount = 18;
constexpr std::size_t kLayoutColumnCount = 79;
constexpr std::size_t kLayoutColumnGroupCount = 6;

using LayoutTableRow = std::array<WORD, kLayoutColumnCount>;

// Columns the windows read (pixel values in window client coordinates).
enum LayoutColumn : std::size_t {
  LAYOUT_COLLAPSED_RECT = 0,    // left, top, right, bottom while the panel is collapsed
  LAYOUT_EXPANDED_RECT = 4,     // the same while it is expanded
  LAYOUT_BACKGROUND_RECT = 8,   // where the collapsed background picture goes
  LAYOUT_VIDEO_RECT = 12,       // left, top, right, bottom
  LAYOUT_STATUS_RECT = 16,      // status bar picture and texts
  LAYOUT_POWER_BUTTON = 20,     // width, height, right edge, top
  LAYOUT_EXPAND_BUTTON = 24,    // left, top, width, height
  LAYOUT_COLLAPSE_BUTTON = 28,  // left, top, width, height
  LAYOUT_TITLE_BUTTONS = 32,    // left of the first, top, width, height, gap
  LAYOUT_INFO_ORIGIN = 69,      // x, y of the info line
  LAYOUT_ONLINE_ICON_RECT = 75, // left, top, right, bottom
};

}  // namespace tavix::skin

extern const std::array<tavix::skin::LayoutTableRow, tavix::skin::kLayoutRowCount> LayoutTable;

namespace tavix::skin {

constexpr std::size_t LayoutColumnGroup(std::size_t layoutIndex) { return layoutIndex % kLayoutColumnGroupCount; }

}  // namespace tavix::skin
