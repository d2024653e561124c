/*
 * Checks the motion-area editor's rules with no window. AreaMouse turns press, move and release
 * calls into toggled cells of a MotionGrid. setShown(true) must come first, because before it no
 * point counts as inside the picture. A drag keeps the cells it would toggle in a pending grid and
 * writes them into the area only on release. ReducePreview halves wide pictures, and
 * ComposeAreaPicture paints the area and pending cells over a bottom-up BGR preview, using
 * TintChannel for the fill.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sysdlg/pages/dvr/area_mouse.h"
#include "sysdlg/pages/dvr/area_picture.h"

namespace ts = tavix::sections;
using tavix::sysdlg::AreaMouse;
using tavix::sysdlg::GridBitSet;
using Point = AreaMouse::Point;

namespace {

// Row height in pixels for NTSC; with 20-pixel columns this gives the 320 x 228 view the other
// checks expect.
constexpr int kNtscRow = 19;

// The middle of a cell, in picture coordinates.
Point Middle(int row, int column, int rowHeight = kNtscRow) { return {20 * column + 10, rowHeight * row + rowHeight / 2}; }

// Lists the set cells in row-major order, so an expected list must be written sorted by row and
// then by column to compare equal.
std::vector<std::pair<int, int>> SetCells(const ts::MotionGrid& grid) {
  std::vector<std::pair<int, int>> cells;
  for (int row = 0; row < ts::kMotionRows; ++row)
    for (int column = 0; column < ts::kMotionColumns; ++column)
      if (GridBitSet(grid, row, column)) cells.emplace_back(row, column);
  return cells;
}

TEST(AreaMouse, AClickTogglesTheCellUnderIt) {
  struct Case {
    int rowHeight;
    Point at;
    int byte, bit;
  };
  // Traced: (170, 5) is row 0, column 8, which is byte 0 bit 0, while (5, 5) is column 0 in byte
  // 1. So columns 8-15 sit in byte 2*row and columns 0-7 in byte 2*row+1, with bit = column mod 8.
  // With 23-pixel rows, (0, 253) is row 11, column 0, which is byte 23 bit 0.
  constexpr Case kCases[] = {{kNtscRow, {170, 5}, 0, 0}, {kNtscRow, {5, 5}, 1, 0}, {kNtscRow, {319, 227}, 22, 7},
                             {23, {0, 23 * 11}, 23, 0},  {23, {20 * 9, 23}, 2, 1}};
  for (const Case& c : kCases) {
    AreaMouse mouse(c.rowHeight);
    mouse.setShown(true);
    ts::MotionGrid area{};
    mouse.press(c.at);
    // A release on the pressed cell returns true because the cell changed and needs a repaint.
    EXPECT_TRUE(mouse.release(c.at, area));
    ts::MotionGrid want{};
    want[static_cast<std::size_t>(c.byte)] = static_cast<BYTE>(1u << c.bit);
    EXPECT_EQ(area, want) << c.at.x << "," << c.at.y;
    EXPECT_EQ(mouse.state(), AreaMouse::State::Idle);
  }
}

TEST(AreaMouse, ADragTogglesEveryCellItsClosedRectangleTouches) {
  struct Case {
    Point from, to;
    std::vector<std::pair<int, int>> cells;
  };
  const Case kCases[] = {
      {Middle(2, 3), Middle(4, 5), {{2, 3}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}}},
      {Middle(4, 5), Middle(2, 3), {{2, 3}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}}},
      // A corner on a cell edge touches the cells on both sides of it.
      {{40, 19}, {45, 25}, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
  };
  for (const Case& c : kCases) {
    AreaMouse mouse(kNtscRow);
    mouse.setShown(true);
    ts::MotionGrid area{};
    mouse.press(c.from);
    // A move inside the picture while pressed starts the drag, even at the press point itself; the
    // state table shows that a move outside leaves the state Pressed.
    mouse.move(c.from);
    EXPECT_EQ(mouse.state(), AreaMouse::State::Dragging);
    mouse.move(c.to);
    EXPECT_EQ(SetCells(mouse.pending()), c.cells);
    // A release far outside still commits the drag, unlike a release outside after a plain press,
    // and the pending grid is emptied.
    mouse.release({-50, -50}, area);
    EXPECT_EQ(SetCells(area), c.cells);
    EXPECT_EQ(SetCells(mouse.pending()), (std::vector<std::pair<int, int>>{}));
  }
}

// The pending rectangle follows only the latest move, not the union of all moves, so moving back
// to (3, 4) drops row 4 and column 5.
TEST(AreaMouse, DraggingBackDropsCellsBeforeTheRelease) {
  AreaMouse mouse(kNtscRow);
  mouse.setShown(true);
  ts::MotionGrid area{};
  mouse.press(Middle(2, 3));
  mouse.move(Middle(2, 3));
  mouse.move(Middle(4, 5));
  mouse.move(Middle(3, 4));
  EXPECT_EQ(SetCells(mouse.pending()), (std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {3, 3}, {3, 4}}));
  mouse.release(Middle(3, 4), area);
  EXPECT_EQ(SetCells(area), (std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {3, 3}, {3, 4}}));
}

TEST(AreaMouse, FollowsTheStateTableAndAReleaseOutsideEndsThePress) {
  using S = AreaMouse::State;
  enum class Do { Press, Move, Release };
  struct Step {
    Do what;
    Point at;
    S state;
    bool repaint;
  };
  // At x = 400 the point lies beyond the 320-pixel-wide picture.
  const Point in = Middle(1, 1), out = {400, 10};
  const std::vector<Step> steps = {
      {Do::Move, in, S::Idle, true},        // highlight
      {Do::Move, in, S::Idle, false},       // already highlighted
      {Do::Move, out, S::Idle, true},       // highlight cleared
      {Do::Move, out, S::Idle, false},      // nothing left to clear
      {Do::Press, out, S::Idle, false},     // a press outside is ignored
      {Do::Press, in, S::Pressed, false},
      {Do::Move, out, S::Pressed, false},
      {Do::Release, out, S::Idle, false},   // ends the press, toggles nothing
      {Do::Move, in, S::Idle, true},        // no drag without a button
      {Do::Press, in, S::Pressed, false},
      {Do::Release, in, S::Idle, true},     // toggles the cell
  };
  AreaMouse mouse(kNtscRow);
  mouse.setShown(true);
  ts::MotionGrid area{};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // Each call returns whether a repaint is needed. A hover repaints only when the highlighted
    // cell changes.
    const bool repaint = s.what == Do::Press ? mouse.press(s.at) : s.what == Do::Move ? mouse.move(s.at) : mouse.release(s.at, area);
    EXPECT_EQ(mouse.state(), s.state) << "step " << i;
    EXPECT_EQ(repaint, s.repaint) << "step " << i;
  }
  // Only the last press and release, both inside, toggle anything.
  EXPECT_EQ(SetCells(area), (std::vector<std::pair<int, int>>{{1, 1}}));
}

// Before setShown(true) no point is inside: a move needs no repaint, a press leaves the state Idle
// and a release toggles nothing.
TEST(AreaMouse, NothingIsInsideBeforeThePictureIsShown) {
  AreaMouse mouse(kNtscRow);
  ts::MotionGrid area{};
  EXPECT_FALSE(mouse.move(Middle(0, 0)));
  mouse.press(Middle(0, 0));
  EXPECT_EQ(mouse.state(), AreaMouse::State::Idle);
  EXPECT_FALSE(mouse.release(Middle(0, 0), area));
  EXPECT_EQ(area, ts::MotionGrid{});
}

// Widths above 320 are halved by taking every second row and column starting at 0; widths of 320
// or less are kept. Each source pixel encodes its own x in two bytes and y in one, so reduced
// pixel (7, 3) of 704 x 480 must hold (14, 6).
TEST(AreaPicture, PicturesWiderThanTheViewAreHalvedFromEvenRowsAndColumns) {
  struct Case {
    int width, height, wantWidth, wantHeight;
  };
  // A picture between 320 and 640 wide is halved whole, never read past its rows.
  constexpr Case kCases[] = {{640, 456, 320, 228}, {640, 480, 320, 240}, {704, 480, 352, 240},
                             {352, 240, 176, 120}, {320, 240, 320, 240}, {176, 120, 176, 120}};
  for (const Case& c : kCases) {
    std::vector<BYTE> source(static_cast<std::size_t>(c.width) * c.height * 3);
    // Each pixel holds its own coordinates.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        BYTE* p = &source[(static_cast<std::size_t>(y) * c.width + x) * 3];
        p[0] = static_cast<BYTE>(x), p[1] = static_cast<BYTE>(x >> 8), p[2] = static_cast<BYTE>(y);
      }
    const auto picture = tavix::sysdlg::ReducePreview(source, c.width, c.height);
    ASSERT_EQ(picture.width, c.wantWidth) << c.width;
    ASSERT_EQ(picture.height, c.wantHeight) << c.width;
    const int step = c.width > 320 ? 2 : 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {c.wantWidth - 1, c.wantHeight - 1}, {7, 3}}) {
      const BYTE* p = &picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      EXPECT_EQ(p[0] | p[1] << 8, x * step) << c.width << " " << x << "," << y;
      // Because y was stored in one byte, doubled rows such as 2 * 239 = 478 wrap the same way on
      // both sides.
      EXPECT_EQ(p[2], static_cast<BYTE>(y * step)) << c.width << " " << x << "," << y;
    }
  }
  // A buffer shorter than width * height * 3 gives an empty picture.
  EXPECT_TRUE(tavix::sysdlg::ReducePreview(std::vector<BYTE>(10), 640, 480).bgr.empty());
}

TEST(AreaPicture, AreaCellsAreTintedAndOutlinedAndRowsComeTopFirst) {
  // 32 x 24 stretched under the NTSC grid of 320 x 228; the stored (bottom-up) first row is the
  // picture's last.
  tavix::sysdlg::PreviewPicture picture{std::vector<BYTE>(32 * 24 * 3, 200), 32, 24};
  for (int x = 0; x < 32; ++x) picture.bgr[static_cast<std::size_t>(x) * 3] = 10;  // bottom row: blue 10
  ts::MotionGrid area{};
  ts::ToggleMotionGridCell(area, 0, 0);
  ts::MotionGrid pending{};
  ts::ToggleMotionGridCell(pending, 11, 15);
  const QImage image = tavix::sysdlg::ComposeAreaPicture(picture, tavix::sysdlg::AreaGrid{kNtscRow}, area, pending);
  ASSERT_EQ(image.size(), QSize(320, 228));
  struct Case {
    int x, y;
    QRgb want;
  };
  const QRgb yellow = qRgb(255, 255, 0), blue = qRgb(0, 0, 255);
  // The expected tint comes from TintChannel itself, so these cases do not depend on the tint
  // values, which the table at the end checks.
  const BYTE red = tavix::sysdlg::TintChannel(200, true), other = tavix::sysdlg::TintChannel(200, false);
  const Case kCases[] = {
      {0, 0, yellow}, {19, 18, yellow}, {5, 5, qRgb(red, other, other)},  // the area cell: outline and tint
      {20, 0, qRgb(200, 200, 200)},                                       // outside the area
      {300, 209, blue}, {319, 227, blue},                                 // highlighted cell, bottom right
      {45, 225, qRgb(200, 200, 10)},                                      // the bottom row as stored first
  };
  for (const Case& c : kCases) EXPECT_EQ(image.pixel(c.x, c.y), c.want) << c.x << "," << c.y;
  // An empty preview composes to a null image.
  EXPECT_TRUE(tavix::sysdlg::ComposeAreaPicture({}, tavix::sysdlg::AreaGrid{kNtscRow}, area, pending).isNull());
  struct Tint {
    BYTE in, out;
    bool red;
  };
  // The expected values fit in * 155 / 255 rounded down, with 100 added on the red channel: 200
  // gives 121 otherwise and 221 on red.
  constexpr Tint kTints[] = {{0, 0, false}, {255, 155, false}, {200, 121, false}, {0, 100, true}, {255, 255, true}};
  for (const Tint& t : kTints) EXPECT_EQ(tavix::sysdlg::TintChannel(t.in, t.red), t.out) << int{t.in} << " " << t.red;
}

}  // namespace
