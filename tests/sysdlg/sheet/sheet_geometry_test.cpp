/*
 * Checks the sheet's layout and drawing functions with fixed inputs: where the sheet goes beside
 * the main window, how its frame scales into rectangles, how a progress value becomes a fill, a
 * label and a colour, and how a gradient is painted. The last test paints into a QImage and reads
 * pixels back, so it needs no window.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "sysdlg/sheet/page_frame.h"
#include "sysdlg/sheet/sheet_geometry.h"

using namespace tavix::sysdlg;

namespace {

// In "alone", the main window and the sheet together (800 + 600) are wider than the 1280-wide work
// area. The sheet is centred on its own at ((1280 − 600) / 2, (1024 − 400) / 2) = (340, 312), and
// the main window stays where it is.
TEST(SheetGeometry, PlacesTheSheetBesideThePairOrAlone) {
  struct Case {
    const char* name;
    QRect main;
    QSize sheet;
    QRect work;
    QPoint wantMain, wantSheet;
    bool moves;
  };
  const Case kCases[] = {
      {"fits right", {10, 20, 400, 300}, {500, 400}, {0, 0, 1280, 1024}, {10, 20}, {408, 20}, false},
      {"pair centred", {700, 50, 400, 300}, {500, 400}, {0, 0, 1280, 1024}, {190, 362}, {588, 362}, true},
      {"alone", {100, 50, 800, 300}, {600, 400}, {0, 0, 1280, 1024}, {100, 50}, {340, 312}, false},
      {"too tall", {100, 50, 800, 300}, {600, 1100}, {0, 0, 1280, 1024}, {100, 50}, {340, 0}, false},
      {"too wide", {100, 50, 800, 300}, {1400, 400}, {0, 0, 1280, 1024}, {100, 50}, {0, 312}, false},
      {"offset work area, fits", {1610, 20, 400, 300}, {500, 400}, {1600, 0, 1280, 1024}, {1610, 20}, {2008, 20}, false},
      {"offset work area, pair", {2300, 80, 400, 300}, {500, 400}, {1600, 30, 1280, 1024}, {1790, 392}, {2188, 392},
       true},
      {"offset work area, alone", {1700, 50, 800, 300}, {600, 1100}, {1600, 30, 1280, 1024}, {1700, 50}, {1940, 30},
       false},
  };
  for (const auto& c : kCases) {
    // When the sheet is taller or wider than the work area, it is pinned to the work area's top or
    // left edge, and an offset work area adds its origin, for example 1600 + 340 = 1940.
    const SheetPlacement p = PlaceSheet(c.main, c.sheet, c.work);
    EXPECT_EQ(p.mainWindow, c.wantMain) << c.name;
    EXPECT_EQ(p.sheet, c.wantSheet) << c.name;
    EXPECT_EQ(p.mainWindowMoves, c.moves) << c.name;
  }
}

TEST(SheetGeometry, RectanglesFollowTheFrameAndTheScale) {
  const Edges f{7, 7, 407, 307};
  const QSize base(414, 351);
  // The expected page area is the frame moved right by 150, and the sheet's width is the page
  // area's right edge plus 7: 557 + 7 = 564.
  const SheetRects r = ComputeSheetRects(f, base, 1.25f);
  EXPECT_EQ(r.sheet, QSize(564, 431));
  EXPECT_EQ(r.pageArea, (Edges{157, 7, 557, 307}));
  // The tree reaches 35 pixels below the frame, the banner starts 45 below it.
  EXPECT_EQ(r.tree, (Edges{7, 7, 152, 342}));
  EXPECT_EQ(r.banner, (Edges{9, 352, 150, 391}));
  EXPECT_EQ(r.progressBar, (Edges{167, 322, 549, 347}));
  // 100 x 27 pixel buttons, their tops 33 above the bottom, at 425, 275 and 125 from the right.
  EXPECT_EQ(r.exit, (Edges{139, 398, 239, 425}));
  EXPECT_EQ(r.reboot, (Edges{289, 398, 389, 425}));
  EXPECT_EQ(r.apply, (Edges{439, 398, 539, 425}));
}

TEST(SheetGeometry, TheProgressPictureFollowsRangeAndPosition) {
  const Edges bar{100, 200, 404, 225};  // 300 pixels inside the frame
  const QColor lime(196, 255, 0), blue(0, 100, 255);
  struct Case {
    int range, position;
    Edges fill;
    const char* text;
    QPoint at;
    QColor colour;
  };
  // The fill runs from 102 across 300 pixels in proportion to the position, for example 1/3 ends
  // at 102 + 100 = 202. Positions past the range are drawn as full, and a zero range or a negative
  // position gives an empty fill at "  0 %". The text colour changes from lime to blue between 50
  // % and 51 %.
  const Case kCases[] = {
      {100, 50, {102, 203, 252, 222}, " 50 %", {254, 203}, lime},
      {100, 51, {102, 203, 255, 222}, " 51 %", {210, 203}, blue},
      {100, 100, {102, 203, 402, 222}, "100 %", {357, 203}, blue},
      {3, 1, {102, 203, 202, 222}, " 33 %", {204, 203}, lime},
      {0, 5, {}, "  0 %", {104, 203}, lime},
      {100, 0, {}, "  0 %", {104, 203}, lime},
      {100, 250, {102, 203, 402, 222}, "100 %", {357, 203}, blue},
      {100, -4, {}, "  0 %", {104, 203}, lime},
  };
  for (const auto& c : kCases) {
    const ProgressPicture p = ProgressPictureOf(bar, c.range, c.position);
    EXPECT_EQ(p.fill, c.fill) << c.range << "/" << c.position;
    EXPECT_EQ(p.text, c.text) << c.range << "/" << c.position;
    EXPECT_EQ(p.textAt, c.at) << c.range << "/" << c.position;
    EXPECT_EQ(p.textColor, c.colour) << c.range << "/" << c.position;
  }
}

}  // namespace

namespace {

TEST(PageFrameGradient, StepsEachChannelFromLeftToRightColumnByColumn) {
  QImage image(12, 3, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    tavix::sysdlg::FillGradient(painter, QRect(0, 0, 10, 3), QColor(0, 100, 200), QColor(100, 100, 0));
  }
  struct Column {
    int x;
    QColor colour;
  };
  // Column 10 still gets the end colour and column 11 stays black, so a strip 10 wide is painted
  // over 11 columns. Each column steps red by +10 and blue by −20, which makes column 5 (50, 100,
  // 100).
  const Column kColumns[] = {{0, {0, 100, 200}}, {1, {10, 100, 180}}, {5, {50, 100, 100}}, {10, {100, 100, 0}},
                             {11, {0, 0, 0}}};
  for (const auto& c : kColumns) {
    for (int y = 0; y < 3; ++y) EXPECT_EQ(image.pixelColor(c.x, y), c.colour) << c.x << "," << y;
  }
  // A zero-width strip is one column of the start colour.
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    tavix::sysdlg::FillGradient(painter, QRect(4, 0, 0, 3), QColor(0, 100, 200), QColor(100, 100, 0));
  }
  EXPECT_EQ(image.pixelColor(4, 1), QColor(0, 100, 200));
  EXPECT_EQ(image.pixelColor(5, 1), QColor(0, 0, 0));
}

}  // namespace
