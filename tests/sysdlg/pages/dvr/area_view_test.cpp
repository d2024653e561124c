#include "sysdlg/pages/dvr/area_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "sysdlg/pages/dvr/area_view_mouse.h"

namespace ts = tavix::sections;
using tavix::sysdlg::AreaView;
using tavix::sysdlg::GridBitSet;
using tavix::sysdlg::PreviewPicture;
using tavix::sysdlg::TintChannel;

namespace {

constexpr BYTE kGrey = 200;

// A grey picture as the drawing hands it over, reduced as the preview keeps it.
PreviewPicture GreyPicture(int width, int height) {
  const std::vector<BYTE> drawn(static_cast<std::size_t>(width) * height * 3, kGrey);
  return tavix::sysdlg::ReducePreview(drawn, width, height);
}

bool InCheckerboard(int row, int column) { return (row + column) % 2 == 0; }

// Every picture width the drawing hands over (a field picture, a doubled one, a P20T picture kept
// at its own height), for both standards: each drawn cell is exactly the cell the mouse toggles.
TEST(AreaView, EachDrawnCellIsTheCellTheMouseToggles) {
  struct Standard {
    int viewHeight, rowHeight;
    std::vector<int> heights;
  };
  const Standard kStandards[] = {{228, 19, {240, 480}}, {276, 23, {288, 576}}};
  const QRgb yellow = qRgb(255, 255, 0), grey = qRgb(kGrey, kGrey, kGrey);
  const QRgb tinted = qRgb(TintChannel(kGrey, true), TintChannel(kGrey, false), TintChannel(kGrey, false));
  for (const Standard& standard : kStandards)
    for (const int width : {352, 640, 704, 720})
      for (const int height : standard.heights) {
        ts::MotionGrid area{};
        for (int row = 0; row < ts::kMotionRows; ++row)
          for (int column = 0; column < ts::kMotionColumns; ++column)
            if (InCheckerboard(row, column)) ts::ToggleMotionGridCell(area, row, column);
        const PreviewPicture picture = GreyPicture(width, height);
        AreaView view(area, standard.viewHeight, standard.rowHeight, [&picture] { return picture; }, nullptr);
        view.pictureArrived();
        const QImage shown = view.grab().toImage();
        ASSERT_EQ(shown.size(), QSize(320, standard.viewHeight)) << width << "x" << height;
        const int h = standard.rowHeight;
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
          for (int x = 0; x < shown.width(); ++x) {
            const bool set = InCheckerboard(y / h, x / 20);
            const bool edge = x % 20 == 0 || x % 20 == 19 || y % h == 0 || y % h == h - 1;
            const QRgb want = !set ? grey : edge ? yellow : tinted;
            if ((shown.pixel(x, y) & RGB_MASK) != (want & RGB_MASK) && wrong++ < 3)
              ADD_FAILURE() << width << "x" << height << " pixel " << x << "," << y;
          }
        EXPECT_EQ(wrong, 0) << width << "x" << height;
        // A click on either corner of a drawn cell toggles that cell and no other.
        for (int row = 0; row < ts::kMotionRows; ++row)
          for (int column = 0; column < ts::kMotionColumns; ++column)
            for (const QPoint at : {QPoint(20 * column, h * row), QPoint(20 * column + 19, h * row + h - 1)}) {
              const ts::MotionGrid before = area;
              tavix::test::AreaMouseEvent(&view, QEvent::MouseButtonPress, at);
              tavix::test::AreaMouseEvent(&view, QEvent::MouseButtonRelease, at);
              ts::MotionGrid want = before;
              ts::ToggleMotionGridCell(want, row, column);
              EXPECT_EQ(area, want) << width << "x" << height << " cell " << row << "," << column;
            }
      }
}

}  // namespace
