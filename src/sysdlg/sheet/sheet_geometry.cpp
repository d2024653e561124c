/*
 * Computes the sheet's layout as plain arithmetic. It gives the base page area and sheet size at a
 * display scale, and the rectangles once the tree column is added. It also works out where the
 * sheet and main window go in the work area, and what the progress bar draws.
 */
#include "sysdlg/sheet/sheet_geometry.h"

#include <algorithm>
#include <cstdint>

namespace tavix::sysdlg {
namespace {

// Truncates: 22 at scale 1.25 gives 27.
int Scaled(int pixels, float scale) { return static_cast<int>(static_cast<float>(pixels) * scale); }

const QColor kLime(196, 255, 0);
const QColor kBarBlue(0, 100, 255);

}  // namespace

Edges BasePageArea(float scale) { return {7, 7, 7 + Scaled(440, scale), 7 + Scaled(300, scale)}; }

QSize BaseSheetSize(float scale) {
  const Edges area = BasePageArea(scale);
  // At scale 1 the area is 7, 7, 447, 307 and the sheet is 454 by 344.
  return {area.right + 7, area.bottom + 7 + Scaled(30, scale)};
}

SheetRects ComputeSheetRects(Edges f, QSize baseSheet, float scale) {
  SheetRects r;
  r.sheet = QSize(baseSheet.width() + kTreeWidth, baseSheet.height() + 80);
  r.pageArea = {f.left + kTreeWidth, f.top, f.right + kTreeWidth, f.bottom};
  r.tree = {f.left, f.top, f.left + kTreeWidth - 5, f.bottom + Scaled(28, scale)};
  r.progressBar = {r.tree.right + 15, f.bottom + 15, r.sheet.width() - 15, f.bottom + 40};
  r.banner = {r.tree.left + 2, r.tree.bottom + 10, r.tree.right - 2, r.sheet.height() - 40};
  const int w = r.sheet.width();
  const int top = r.sheet.height() - Scaled(27, scale);
  const int buttonWidth = Scaled(80, scale);
  const int buttonHeight = Scaled(22, scale);
  auto button = [&](int fromRight) {
    const int left = w - Scaled(fromRight, scale);
    return Edges{left, top, left + buttonWidth, top + buttonHeight};
  };
  // At scale 1 with that area and sheet, the result is a 604 by 424 sheet with buttons at y 397
  // and x 264, 384 and 504, each 80 by 22.
  r.exit = button(340);
  r.reboot = button(220);
  r.apply = button(100);
  return r;
}

SheetPlacement PlaceSheet(QRect m, QSize s, QRect w) {
  if (m.left() - w.left() + m.width() + s.width() <= w.width())
    return {m.topLeft(), QPoint(m.left() + m.width() - 2, m.top()), false};
  if (m.width() + s.width() <= w.width()) {
    const int x = w.left() + ((w.width() - m.width() - s.width()) >> 1);
    // Only the main window's height centres the pair vertically; the sheet's top matches the main
    // window's top.
    const int y = w.top() + std::max(0, (w.height() - m.height()) >> 1);
    return {QPoint(x, y), QPoint(x + m.width() - 2, y), true};
  }
  const int x = w.left() + std::max(0, (w.width() - s.width()) >> 1);
  const int y = w.top() + std::max(0, (w.height() - s.height()) >> 1);
  return {m.topLeft(), QPoint(x, y), false};
}

ProgressPicture ProgressPictureOf(Edges bar, int range, int position) {
  ProgressPicture p;
  const std::int64_t width = bar.width() - 4;
  std::int64_t filled = 0;
  std::int64_t percent = 0;
  if (range > 0) {
    const std::int64_t v = std::clamp<std::int64_t>(position, 0, range);
    // Widths are 64-bit so position times width cannot overflow. With range 200 and inner width
    // 418, position 50 fills 104 pixels and reads 25 %.
    filled = v * width / range;
    percent = v * 100 / range;
  }
  if (filled > 0) p.fill = {bar.left + 2, bar.top + 3, bar.left + 2 + static_cast<int>(filled), bar.bottom - 3};
  p.text = QString::asprintf("%3u %%", static_cast<unsigned>(percent));
  if (percent <= 50) {
    p.textAt = QPoint(bar.left + static_cast<int>(filled) + 4, bar.top + 3);
    p.textColor = kLime;
  } else {
    // Past half, the text moves 43 pixels left of the fill's end and turns blue.
    p.textAt = QPoint(bar.left + static_cast<int>(filled) - 43, bar.top + 3);
    p.textColor = kBarBlue;
  }
  return p;
}

}  // namespace tavix::sysdlg
