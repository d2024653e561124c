/*
 * Lays out a 2560-pixel-wide review sheet: window previews across the top, then every picture of
 * the set in turn, wrapped into rows. A first pass works out each Cell's shown size and position,
 * and with them the sheet height, before any image is created. A second pass paints the previews
 * and then each cell with its label. Cells hold pointers to the names and images returned by
 * set.pictures() rather than copies.
 */
#include "contact_sheet.h"

#include <QPainter>

#include <algorithm>
#include <vector>

#include "skin_style.h"
#include "window_preview.h"

namespace tavix::skingen {
namespace {

constexpr int kSheetWidth = 2560;
constexpr int kMaxCell = 380;
constexpr int kLabelHeight = 12;
constexpr int kGap = 8;

// Windows shown above the pictures: (layout row, device type) pairs covering both window
// widths, both standards, a recorder with every key and a PTZ camera.
constexpr std::pair<std::size_t, std::size_t> kPreviews[] = {{6, 19}, {1, 8}, {8, 6}, {13, 14}};

struct Cell {
  const std::string* name;
  const QImage* image;
  QSize shown;
  QPoint at;
};

}  // namespace

QImage DrawContactSheet(const SkinSet& set) {
  std::vector<QImage> previews;
  int previewHeight = 0;
  for (auto [layout, type] : kPreviews) {
    previews.push_back(DrawWindowPreview(set, layout, type));
    previewHeight = std::max(previewHeight, previews.back().height());
  }
  previews.push_back(DrawColourDialogPreview(set));
  std::vector<Cell> cells;
  QFont label = SkinFont(8, false, true);
  // Cells start below the window previews: one gap above, the tallest window preview, one gap
  // below.
  int x = kGap, y = 2 * kGap + previewHeight, rowHeight = 0;
  for (const auto& [name, image] : set.pictures()) {
    QSize shown = image.size();
    // Pictures over 380 pixels on either side are scaled to fit 380 x 380 keeping their aspect
    // ratio, e.g. 760 x 190 is shown at 380 x 95.
    if (shown.width() > kMaxCell || shown.height() > kMaxCell) shown.scale(kMaxCell, kMaxCell, Qt::KeepAspectRatio);
    // Cells are at least 90 pixels wide so short pictures still leave room for their label.
    const int cellWidth = std::max(shown.width(), 90);
    // A cell that would reach past the right margin starts a new row below the tallest cell of the
    // current one.
    if (x + cellWidth > kSheetWidth - kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    cells.push_back({&name, &image, shown, {x, y}});
    x += cellWidth + kGap;
    // Row height counts the 12-pixel label under each picture.
    rowHeight = std::max(rowHeight, shown.height() + kLabelHeight);
  }
  // The sheet height comes from the last row's top and height.
  QImage sheet(kSheetWidth, y + rowHeight + kGap, QImage::Format_RGB32);
  sheet.fill(QColor(0x80, 0x84, 0x8a));
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setFont(label);
  int previewX = kGap;
  for (const QImage& preview : previews) {
    painter.drawImage(QPoint(previewX, kGap), preview);
    previewX += preview.width() + kGap;
  }
  for (const Cell& cell : cells) {
    painter.drawImage(QRect(cell.at, cell.shown), *cell.image);
    // mid(4) drops the first four characters of the name, so BMP\Channel_Left.bmp is labelled
    // Channel_Left.bmp.
    const QString text = QString::fromStdString(*cell.name).mid(4);
    painter.setPen(Qt::black);
    painter.drawText(
        QRect(cell.at.x(), cell.at.y() + cell.shown.height(), std::max(cell.shown.width(), 90), kLabelHeight),
        Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(text, Qt::ElideMiddle, 150));
  }
  return sheet;
}

}  // namespace tavix::skingen
