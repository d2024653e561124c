/*
 * Checks the tool-button table against fixed expectations: which rows each device model shows,
 * where each button sits, which user levels may press it and how many image pairs it has.
 * ToolRowModelOf turns a model name and a multi byte into a row model. ToolRowsOf turns that into
 * indices into kPanelButtonLayout, whose control ids are compared. The tests keep no state between
 * them.
 */
#include "mainwnd/tool_button_table.h"

#include <gtest/gtest.h>

using tavix::mainwnd::kPanelButtonLayout;
using tavix::mainwnd::ToolButtonAllowed;
using tavix::mainwnd::ToolButtonRect;
using tavix::mainwnd::ToolImagePairs;
using tavix::mainwnd::ToolRowModelOf;
using tavix::mainwnd::ToolRowsOf;

TEST(ToolButtonTable, CountAndRowsByModel) {
  struct Case {
    const char* model;
    BYTE multi;
    std::vector<WORD> ids;
  };
  // K43R is the only model whose row depends on the multi byte: it gains 999 only with 1. The
  // other models show all seven buttons with 0.
  const Case cases[] = {
      {"K43R", 0, {1002, 1007, 1008, 1004, 1005, 1006}},
      {"K43R", 1, {1002, 1007, 1008, 999, 1004, 1005, 1006}},
      {"K47R", 0, {1002, 1007, 1008, 999, 1004, 1005, 1006}},
      {"P20T", 0, {1002, 1007, 1008, 999, 1004, 1005, 1006}},
      {"H63N", 0, {1002, 1007, 1008, 999, 1004, 1005, 1006}},
  };
  for (const auto& c : cases) {
    auto model = ToolRowModelOf(c.model, c.multi);
    ASSERT_TRUE(model) << c.model;
    std::vector<WORD> ids;
    for (auto row : ToolRowsOf(*model)) ids.push_back(kPanelButtonLayout[row].controlId);
    EXPECT_EQ(ids, c.ids) << c.model;
  }
  // An unknown model has no row model, even with multi set.
  EXPECT_FALSE(ToolRowModelOf("X99Z", 1));
}

TEST(ToolButtonTable, RightAlignsTheRow) {
  // Six buttons in the NTSC-VGA window: the last sits at the table rectangle.
  EXPECT_EQ(ToolButtonRect(0, 6, 5).left, 688);
  // Buttons are 26 wide, so the first of six sits five widths left of the last: 688 - 130 = 558.
  EXPECT_EQ(ToolButtonRect(0, 6, 0).left, 688 - 5 * 26);
  // Table 1 right-aligns to 336, so the first of seven starts six widths left: 336 - 156 = 180.
  EXPECT_EQ(ToolButtonRect(1, 7, 0).left, 336 - 6 * 26);
  EXPECT_EQ(ToolButtonRect(3, 7, 6).top, 35);
  EXPECT_EQ(ToolButtonRect(2, 7, 6).width, 26);
}

TEST(ToolButtonTable, UserLevelsAndImagePairs) {
  struct Case {
    WORD id;
    bool supervisor, high, guest, normal;
  };
  // The flags follow user levels 0 to 3 in the order of the loop below. Only 1002 is open to level
  // 2, and 1006 only to level 0.
  constexpr Case kCases[] = {{1002, 1, 1, 1, 1}, {1007, 1, 1, 0, 0}, {1008, 1, 1, 0, 0}, {999, 1, 1, 0, 0},
                             {1004, 1, 1, 0, 1}, {1005, 1, 1, 0, 1}, {1006, 1, 0, 0, 0}};
  // kCases is matched to the table by position; the ASSERT stops at the first row whose control id
  // differs.
  for (std::size_t r = 0; r < kPanelButtonLayout.size(); ++r) {
    const auto& row = kPanelButtonLayout[r];
    const auto& c = kCases[r];
    ASSERT_EQ(row.controlId, c.id);
    EXPECT_EQ(ToolButtonAllowed(row, 0), c.supervisor) << c.id;
    EXPECT_EQ(ToolButtonAllowed(row, 1), c.high) << c.id;
    EXPECT_EQ(ToolButtonAllowed(row, 2), c.guest) << c.id;
    EXPECT_EQ(ToolButtonAllowed(row, 3), c.normal) << c.id;
  }
  // Rows 0 and 6 have two image pairs, row 2 has three.
  EXPECT_EQ(ToolImagePairs(kPanelButtonLayout[0]), 2);
  EXPECT_EQ(ToolImagePairs(kPanelButtonLayout[2]), 3);
  EXPECT_EQ(ToolImagePairs(kPanelButtonLayout[6]), 2);
}
