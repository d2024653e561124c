/*
 * Prepares the preview picture behind the motion area grid and draws the grid onto it.
 * ReducePreview copies a three-byte-per-pixel frame, keeping every second pixel of every second
 * row when it is wider than 320 pixels, and keeps its row order. ComposeAreaPicture reads that
 * copy as bottom-up BGR and writes a top-down RGB image, tinting the cells set in the area grid
 * and outlining them in yellow, with a blue outline for pending cells drawn over any tint.
 */
#include "sysdlg/area_picture.h"

#include "sysdlg/area_mouse.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

constexpr int kViewWidth = 320;

}  // namespace

PreviewPicture ReducePreview(std::span<const BYTE> bytes, int width, int height) {
  PreviewPicture picture;
  // A size of zero or less, or fewer bytes than width × height × 3, gives an empty picture with no
  // pixels.
  if (width <= 0 || height <= 0 || bytes.size() < static_cast<std::size_t>(width) * height * 3) return picture;
  // Halved whole, so the grid lies over all of the picture and no pixel is read past its row.
  const int step = width > kViewWidth ? 2 : 1;
  // Integer halving drops an odd last column or row: a 705 × 481 frame becomes 352 × 240, and
  // output column 351 reads source column 702.
  picture.width = width / step;
  picture.height = height / step;
  picture.bgr.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t from = (static_cast<std::size_t>(y) * step * width + static_cast<std::size_t>(x) * step) * 3;
      const std::size_t to = (static_cast<std::size_t>(y) * picture.width + x) * 3;
      for (int c = 0; c < 3; ++c) picture.bgr[to + c] = bytes[from + c];
    }
  return picture;
}

QImage ComposeAreaPicture(const PreviewPicture& picture, const ts::MotionGrid& area, const ts::MotionGrid& pending) {
  QImage image(picture.width, picture.height, QImage::Format_RGB888);
  if (image.isNull()) return image;
  // Cells are whole pixels, so columns past kMotionColumns × cellWidth and rows past kMotionRows ×
  // cellHeight lie outside the grid and are copied untouched.
  const int cellWidth = picture.width / ts::kMotionColumns;
  const int cellHeight = picture.height / ts::kMotionRows;
  for (int y = 0; y < picture.height; ++y) {
    // Stored bottom-up: the top row of the picture is the last one.
    const BYTE* source = picture.bgr.data() + static_cast<std::size_t>(picture.height - 1 - y) * picture.width * 3;
    BYTE* target = image.scanLine(y);
    // A picture with fewer rows than the grid gives cellHeight 0; the row is then put past the
    // grid, so no pixel is tinted and no modulo by zero runs.
    const int row = cellHeight > 0 ? y / cellHeight : ts::kMotionRows;
    for (int x = 0; x < picture.width; ++x) {
      BYTE b = source[3 * x], g = source[3 * x + 1], r = source[3 * x + 2];
      const int column = cellWidth > 0 ? x / cellWidth : ts::kMotionColumns;
      if (row < ts::kMotionRows && column < ts::kMotionColumns) {
        const bool tinted = GridBitSet(area, row, column);
        if (tinted) b = TintChannel(b, false), g = TintChannel(g, false), r = TintChannel(r, true);
        // A pixel is on the edge when it is the first or last of its cell in either direction,
        // giving a one-pixel outline inside each cell.
        const bool edge = x % cellWidth == 0 || x % cellWidth == cellWidth - 1 || y % cellHeight == 0 ||
                          y % cellHeight == cellHeight - 1;
        // The pending outline wins over the area outline, so a set cell under a drag shows blue.
        if (edge && GridBitSet(pending, row, column))
          b = 255, g = 0, r = 0;
        else if (edge && tinted)
          b = 0, g = 255, r = 255;
      }
      // RGB888 stores red first, so the channels read as BGR are written back in reverse order.
      target[3 * x] = r;
      target[3 * x + 1] = g;
      target[3 * x + 2] = b;
    }
  }
  return image;
}

}  // namespace tavix::sysdlg
