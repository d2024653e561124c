/*
 * Prepares live pictures for the area editor and composes the image it shows. ReducePreview copies
 * a received BGR frame, sampling every other pixel when the frame is wider than 320.
 * ComposeAreaPicture stretches the kept frame to the grid's size by nearest sampling and turns it
 * top row first. It writes RGB888 and adds the tint and outlines taken from the area and pending
 * grids.
 */
#include "sysdlg/pages/dvr/area_picture.h"

#include "sysdlg/pages/dvr/area_mouse.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// Pictures wider than the view are halved.
constexpr int kViewWidth = 320;

}  // namespace

PreviewPicture ReducePreview(std::span<const BYTE> bytes, int width, int height) {
  PreviewPicture picture;
  // A short buffer or non-positive size returns a width of 0. ComposeAreaPicture treats that as
  // empty.
  if (width <= 0 || height <= 0 || bytes.size() < static_cast<std::size_t>(width) * height * 3) return picture;
  // Halved whole, so the grid lies over all of the picture and no pixel is read past its row.
  const int step = width > kViewWidth ? 2 : 1;
  picture.width = width / step;
  picture.height = height / step;
  picture.bgr.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Source pixel (x * step, y * step): for step 2, width 704, x = y = 1, the index is (2 * 704
      // + 2) * 3 = 4230.
      const std::size_t from = (static_cast<std::size_t>(y) * step * width + static_cast<std::size_t>(x) * step) * 3;
      const std::size_t to = (static_cast<std::size_t>(y) * picture.width + x) * 3;
      for (int c = 0; c < 3; ++c) picture.bgr[to + c] = bytes[from + c];
    }
  return picture;
}

QImage ComposeAreaPicture(const PreviewPicture& picture, const AreaGrid& grid, const ts::MotionGrid& area,
                          const ts::MotionGrid& pending) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgr.size() < static_cast<std::size_t>(picture.width) * picture.height * 3)
    return {};
  QImage image(grid.width(), grid.height(), QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    // Stored bottom-up: the top row of the picture is the last one.
    const int sourceRow = picture.height - 1 - y * picture.height / image.height();
    const BYTE* source = picture.bgr.data() + static_cast<std::size_t>(sourceRow) * picture.width * 3;
    BYTE* target = image.scanLine(y);
    const int row = grid.rowAt(y);
    // Marks the first and last pixel row of each cell. With 19-pixel rows these are 0 and 18, then
    // 19 and 37.
    const bool rowEdge = y == grid.cellTop(row) || y == grid.cellTop(row + 1) - 1;
    for (int x = 0; x < image.width(); ++x) {
      const BYTE* pixel = source + static_cast<std::size_t>(x * picture.width / image.width()) * 3;
      BYTE b = pixel[0], g = pixel[1], r = pixel[2];
      const int column = grid.columnAt(x);
      const bool tinted = GridBitSet(area, row, column);
      // Example: a channel of 200 becomes 200 * 155 / 255 = 121, and red adds 100 to reach 221.
      if (tinted) b = TintChannel(b, false), g = TintChannel(g, false), r = TintChannel(r, true);
      const bool edge = rowEdge || x == grid.cellLeft(column) || x == grid.cellLeft(column + 1) - 1;
      // On cell edges the highlight's blue outline wins over the yellow outline of a tinted cell.
      if (edge && GridBitSet(pending, row, column))
        b = 255, g = 0, r = 0;
      else if (edge && tinted)
        b = 0, g = 255, r = 255;
      // Format_RGB888 wants R, G, B in memory, so the channels are swapped back from the picture's
      // BGR order.
      target[3 * x] = r;
      target[3 * x + 1] = g;
      target[3 * x + 2] = b;
    }
  }
  return image;
}

}  // namespace tavix::sysdlg
