/*
 * Tests the motion grid's bit layout. Row r takes bytes 2r and 2r+1, with columns 8-15 in the
 * first byte and columns 0-7 in the second. A channel's grid is 24 bytes starting at DVR live byte
 * 388 + 24 * channel. A set bit reads as not selected, which is why the all-0xFF grid below is
 * named cleared.
 */
#include <gtest/gtest.h>

#include "sections/motion_grid.h"
#include "section_test_support.h"

namespace ts = tavix::sections;
using ts::test::Device;

namespace {

TEST(MotionGrid, EachCellHasItsByteAndBit) {
  struct Case {
    int row, column, byte, bit;
  };
  // Column 8 is bit 0 and column 15 is bit 7 of the row's first byte; column 0 is bit 0 of its
  // second byte.
  constexpr Case kCases[] = {{0, 8, 0, 0}, {0, 0, 1, 0}, {0, 7, 1, 7}, {0, 15, 0, 7}, {11, 15, 22, 7}, {11, 0, 23, 0}};
  for (const Case& c : kCases) {
    const ts::MotionGridBit at = ts::MotionGridBitOf(c.row, c.column);
    EXPECT_EQ(at.byte, c.byte) << c.row << "," << c.column;
    EXPECT_EQ(at.bit, c.bit) << c.row << "," << c.column;
    ts::MotionGrid grid{};
    ts::ToggleMotionGridCell(grid, c.row, c.column);
    EXPECT_EQ(grid[c.byte], 1 << c.bit);
    // Toggling from zero sets the bit, and a set bit reads as not selected.
    EXPECT_FALSE(ts::MotionGridCellSelected(grid, c.row, c.column));
  }
}

TEST(MotionGrid, AChannelsGridIsItsTwentyFourBytesAndAgreesWithTheCellForm) {
  auto live = ts::test::Random(ts::SectionId::DvrLive, 7);
  const auto device = Device("K41R");
  const auto grid = ts::ReadMotionGrid(live, device, 3);
  ASSERT_TRUE(grid);
  // Channel 3's grid is bytes 388 + 72 to 388 + 95, copied as stored.
  EXPECT_TRUE(std::equal(grid->begin(), grid->end(), live.begin() + 388 + 24 * 3));
  for (int row = 0; row < ts::kMotionRows; ++row)
    for (int column = 0; column < ts::kMotionColumns; ++column)
      EXPECT_EQ(ts::MotionGridCellSelected(*grid, row, column), ts::ReadMotionCell(live, device, 3, row, column));
  ts::MotionGrid cleared;
  cleared.fill(0xFF);
  const auto before = live;
  // Channel 15 is the last channel, and writing its grid changes only its 24 bytes.
  ASSERT_TRUE(ts::WriteMotionGrid(live, device, 15, cleared));
  for (std::size_t i = 0; i < live.size(); ++i)
    EXPECT_EQ(live[i], i >= 388 + 24 * 15 && i < 388 + 24 * 16 ? 0xFF : before[i]) << i;
  // Channel 16 is outside the grid range and is refused.
  EXPECT_FALSE(ts::ReadMotionGrid(live, device, 16));
  // Reading a K47R device's grid gives nothing.
  EXPECT_FALSE(ts::ReadMotionGrid(live, Device("K47R"), 0));
}

}  // namespace
