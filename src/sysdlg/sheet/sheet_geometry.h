#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavix::sysdlg {

// A rectangle by its four edges, right and bottom outside it, as the sheet's arithmetic uses them.
struct Edges {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  QRect rect() const { return QRect(left, top, width(), height()); }
  bool operator==(const Edges&) const = default;
};

inline constexpr int kTreeWidth = 150;

// Where the sheet's parts go, in its client coordinates.
struct SheetRects {
  QSize sheet;          // grown by the tree column and 80 pixels
  Edges pageArea;       // the page frame and the pages, right of the tree
  Edges tree;
  Edges progressBar;
  Edges banner;
  Edges exit, reboot, apply;
};

// From the page area F of the sheet before the tree column was added and the size of that sheet.
SheetRects ComputeSheetRects(Edges pageArea, QSize baseSheet, float scale);

// The page area and the sheet around it before the tree column, at a display scale.
Edges BasePageArea(float scale);
QSize BaseSheetSize(float scale);

// Where the main window and the sheet go when the sheet opens: beside the main window when it fits
// to its right, else both centred as a pair, else the sheet alone centred (never above or left of
// the work area).
struct SheetPlacement {
  QPoint mainWindow;
  QPoint sheet;
  bool mainWindowMoves;
};
SheetPlacement PlaceSheet(QRect mainWindow, QSize sheet, QRect workArea);

// What the progress bar shows for a range and a position.
struct ProgressPicture {
  Edges fill;  // empty: no filled part
  QString text;
  QPoint textAt;
  QColor textColor;
};
ProgressPicture ProgressPictureOf(Edges bar, int range, int position);

}  // namespace tavix::sysdlg
