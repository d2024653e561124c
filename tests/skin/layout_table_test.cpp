/*
 * Pins the contents of LayoutTable by comparing runs of columns in each row with expected word
 * lists. Rows repeat in a cycle of six, row % 6 picking the column group whose values a family of
 * columns carries; the status rectangle keeps that cycle except for rows 13 to 15; each of rows 0
 * to 17 has its video rectangle checked both as corners and as the picture width and height it
 * frames; and columns 37 to 68 and 71 to 74 must be zero in every row.
 */
#include "skin/layout_table.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

using tavix::skin::kLayoutColumnGroupCount;
using tavix::skin::kLayoutRowCount;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LAYOUT_VIDEO_RECT;

namespace {

// Copies count words starting at column first into a vector, so gtest can compare and print a
// whole run; first + count must stay within the row, as nothing here checks it.
std::vector<WORD> Columns(std::size_t row, std::size_t first, std::size_t count) {
  const auto& values = LayoutTable[row];
  return {values.begin() + first, values.begin() + first + count};
}

// A run of count columns starting at column, with the values expected for each column group.
struct GroupCase {
  std::size_t column, count;
  std::vector<WORD> byGroup[kLayoutColumnGroupCount];
};

// In every case groups 4 and 5 expect the same values as groups 1 and 3; for example row 10 is
// group 4 and must hold 0, 0, 370, 366 in columns 0 to 3, exactly as row 7 (group 1) does.
TEST(LayoutTable, EveryFamilyCarriesItsGroupsValues) {
  const GroupCase cases[] = {
      {0, 4, {{0, 0, 722, 608}, {0, 0, 370, 366}, {0, 0, 722, 705}, {0, 0, 370, 414}, {0, 0, 370, 366}, {0, 0, 370, 414}}},
      {8, 4, {{0, 0, 722, 608}, {0, 0, 370, 366}, {0, 0, 722, 705}, {0, 0, 370, 414}, {0, 0, 370, 366}, {0, 0, 370, 414}}},
      {4, 4, {{0, 0, 722, 680}, {0, 0, 370, 461}, {0, 0, 722, 776}, {0, 0, 370, 509}, {0, 0, 370, 461}, {0, 0, 370, 509}}},
      {20, 4, {{26, 26, 584, 34}, {26, 26, 232, 35}, {26, 26, 584, 34}, {26, 26, 232, 35}, {26, 26, 232, 35}, {26, 26, 232, 35}}},
      {24, 4, {{345, 571, 32, 32}, {166, 329, 32, 32}, {345, 668, 32, 32}, {166, 377, 32, 32}, {166, 329, 32, 32}, {166, 377, 32, 32}}},
      {28, 4, {{345, 643, 32, 32}, {166, 424, 32, 32}, {345, 740, 32, 32}, {166, 472, 32, 32}, {166, 424, 32, 32}, {166, 472, 32, 32}}},
      {32, 5, {{663, 8, 13, 13, 4}, {311, 8, 13, 13, 4}, {663, 8, 13, 13, 4}, {311, 8, 13, 13, 4}, {311, 8, 13, 13, 4}, {311, 8, 13, 13, 4}}},
      {69, 2, {{542, 7}, {190, 7}, {542, 7}, {190, 7}, {190, 7}, {190, 7}}},
      {75, 4, {{685, 65, 698, 81}, {333, 65, 346, 81}, {685, 65, 698, 81}, {333, 65, 346, 81}, {333, 65, 346, 81}, {333, 65, 346, 81}}},
  };
  // Every row is compared, not only the first six, so a row that strays from its group's values
  // fails.
  for (const auto& c : cases)
    for (std::size_t row = 0; row < kLayoutRowCount; ++row)
      EXPECT_EQ(Columns(row, c.column, c.count), c.byGroup[row % 6]) << "row " << row << " column " << c.column;
}

// Groups 0 and 2 expect right edge 714 and the other groups 362; rows 13, 14 and 15 then replace
// that expectation, so row 14, though group 2, must end at 682.
TEST(LayoutTable, StatusRectangleFollowsItsGroupButForThreeP20TRows) {
  for (std::size_t row = 0; row < kLayoutRowCount; ++row) {
    std::vector<WORD> want = row % 6 == 0 || row % 6 == 2 ? std::vector<WORD>{6, 63, 714, 83}
                                                          : std::vector<WORD>{6, 63, 362, 83};
    if (row == 13) want = {14, 63, 362, 83};
    if (row == 14) want = {38, 63, 682, 83};
    if (row == 15) want = {22, 63, 346, 83};
    EXPECT_EQ(Columns(row, LAYOUT_STATUS_RECT, 4), want) << "row " << row;
  }
}

// Columns LAYOUT_VIDEO_RECT onward hold left, top, right and bottom; for row 0 that is 682 - 42 =
// 640 wide and 552 - 96 = 456 high.
TEST(LayoutTable, VideoRectangleFramesTheRowsPictureSize) {
  struct Case {
    std::size_t row;
    std::vector<WORD> rect;
    WORD width, height;
  };
  const Case cases[] = {
      {0, {42, 96, 682, 552}, 640, 456},   {1, {24, 90, 344, 318}, 320, 228},   {2, {42, 96, 682, 648}, 640, 552},
      {3, {24, 90, 344, 366}, 320, 276},   {4, {96, 148, 272, 260}, 176, 112},  {5, {96, 132, 272, 276}, 176, 144},
      {6, {8, 86, 712, 566}, 704, 480},    {7, {8, 84, 360, 324}, 352, 240},    {8, {10, 86, 714, 660}, 704, 574},
      {9, {8, 86, 360, 372}, 352, 286},    {10, {96, 148, 272, 260}, 176, 112}, {11, {96, 132, 272, 276}, 176, 144},
      {12, {40, 86, 680, 566}, 640, 480},  {13, {24, 84, 344, 324}, 320, 240},  {14, {42, 86, 682, 660}, 640, 574},
      {15, {24, 86, 344, 372}, 320, 286},  {16, {104, 148, 264, 260}, 160, 112}, {17, {104, 132, 264, 276}, 160, 144},
  };
  for (const auto& c : cases) {
    const auto rect = Columns(c.row, LAYOUT_VIDEO_RECT, 4);
    EXPECT_EQ(rect, c.rect) << "row " << c.row;
    // The WORD values promote to int, so the difference is exact and compares with the expected
    // width.
    EXPECT_EQ(rect[2] - rect[0], c.width) << "row " << c.row;
    EXPECT_EQ(rect[3] - rect[1], c.height) << "row " << c.row;
  }
}

// Every row must hold zero in columns 37 to 68 and 71 to 74.
TEST(LayoutTable, UnreadColumnsAreZero) {
  for (std::size_t row = 0; row < kLayoutRowCount; ++row) {
    for (std::size_t column = 37; column <= 68; ++column) EXPECT_EQ(LayoutTable[row][column], 0) << row << "," << column;
    for (std::size_t column = 71; column <= 74; ++column) EXPECT_EQ(LayoutTable[row][column], 0) << row << "," << column;
  }
}

}  // namespace
