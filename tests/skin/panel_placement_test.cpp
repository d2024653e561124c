/*
 * Checks the panel key rectangles of DeviceTypeTable against each LayoutTable row. Button columns
 * hold left, top, width and height, turned into edges by ButtonRect, while the panel area takes
 * left, right and bottom from the expanded rectangle's edge columns and its top from the expand
 * button. For every layout row and device type, each key flagged PANELFLAG_PLACED, at the
 * rectangle PanelKeyRect gives for that layout, must have size, lie inside that area and overlap
 * neither button nor any other placed key. Enabled keys without PANELFLAG_RELOAD must have one
 * width and height in every rc_Layout entry.
 */
#include <gtest/gtest.h>

#include "ptz/device_type_table.h"
#include "skin/layout_table.h"

using tavix::ptz::PanelKeyRect;
using tavix::ptz::PanelRect;
using tavix::ptz::kDeviceTypeCount;
using tavix::ptz::kPanelButtonCount;
using tavix::skin::kLayoutRowCount;
using tavix::skin::LAYOUT_COLLAPSE_BUTTON;
using tavix::skin::LAYOUT_EXPAND_BUTTON;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LayoutTableRow;

namespace {

// Columns holding 345, 571, 32 and 32 give left 345, top 571, right 377 and bottom 603.
PanelRect ButtonRect(const LayoutTableRow& row, std::size_t column) {
  const LONG left = row[column], top = row[column + 1];
  return {left, top, left + row[column + 2], top + row[column + 3]};
}

// Comparisons are strict, so rectangles that only share an edge, such as a.right == b.left, do not
// overlap.
bool Overlap(const PanelRect& a, const PanelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The expanded panel: from the expand button's top to the bottom of the expanded window.
PanelRect PanelArea(const LayoutTableRow& row) {
  return {row[LAYOUT_EXPANDED_RECT], row[LAYOUT_EXPAND_BUTTON + 1], row[LAYOUT_EXPANDED_RECT + 2],
          row[LAYOUT_EXPANDED_RECT + 3]};
}

// A rectangle of zero or negative width or height fails even when its edges lie within outer.
bool Inside(const PanelRect& inner, const PanelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.width() > 0 && inner.height() > 0;
}

}  // namespace

// Every layout row and device type: a placed key lies inside the panel, clear of the
// expand and collapse buttons and of every other placed key.
TEST(PanelPlacement, PlacedKeysFitThePanelWithoutOverlap) {
  for (std::size_t layout = 0; layout < kLayoutRowCount; ++layout) {
    const LayoutTableRow& row = LayoutTable[layout];
    const PanelRect area = PanelArea(row);
    const PanelRect buttons[] = {ButtonRect(row, LAYOUT_EXPAND_BUTTON), ButtonRect(row, LAYOUT_COLLAPSE_BUTTON)};
    for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
      const auto& keys = DeviceTypeTable[type].buttons;
      // Each pair of placed keys is compared once, as b starts after a.
      for (std::size_t a = 0; a < kPanelButtonCount; ++a) {
        if (!(keys[a].w_Flags & PANELFLAG_PLACED)) continue;
        const PanelRect& rect = PanelKeyRect(keys[a], layout);
        EXPECT_TRUE(Inside(rect, area)) << "layout " << layout << " type " << type << " key " << a;
        for (const PanelRect& button : buttons)
          EXPECT_FALSE(Overlap(rect, button)) << "layout " << layout << " type " << type << " key " << a;
        for (std::size_t b = a + 1; b < kPanelButtonCount; ++b) {
          if (!(keys[b].w_Flags & PANELFLAG_PLACED)) continue;
          EXPECT_FALSE(Overlap(rect, PanelKeyRect(keys[b], layout)))
              << "layout " << layout << " type " << type << " keys " << a << " and " << b;
        }
      }
    }
  }
}

// A key that keeps its first pictures across skin changes must fit every window size.
TEST(PanelPlacement, KeysThatAreNotReloadedKeepOneSize) {
  for (const auto& row : DeviceTypeTable)
    for (const auto& key : row.buttons) {
      // Disabled keys and keys flagged PANELFLAG_RELOAD may change size between layouts and are
      // skipped.
      if (!(key.w_Flags & PANELFLAG_ENABLED) || (key.w_Flags & PANELFLAG_RELOAD)) continue;
      // Entry 0 is compared with itself too, so every entry is held to the first one's size.
      for (const PanelRect& rect : key.rc_Layout) {
        EXPECT_EQ(rect.width(), key.rc_Layout[0].width()) << row.name << " key " << key.dw_Index;
        EXPECT_EQ(rect.height(), key.rc_Layout[0].height()) << row.name << " key " << key.dw_Index;
      }
    }
}
