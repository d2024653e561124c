/*
 * Qt widget for the area editor. It passes mouse events to AreaMouse and recomposes the picture
 * from the source callback at each paint. It then repaints only the cell rectangles whose tint or
 * highlight changed. Until pictureArrived is called, paints are black and the mouse finds nothing
 * inside.
 */
#include "sysdlg/pages/dvr/area_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

AreaMouse::Point PointOf(const QMouseEvent& event) {
  // Rounded widget pixels. The image is drawn at the origin, so these are also grid coordinates.
  const QPoint at = event.position().toPoint();
  return {at.x(), at.y()};
}

}  // namespace

AreaView::AreaView(ts::MotionGrid& area, int viewHeight, int rowHeight, PictureSource source, QWidget* parent)
    : QWidget(parent), area_(area), mouse_(rowHeight), source_(std::move(source)) {
  setObjectName("areaView");
  // The width is the grid's, while viewHeight may be taller than the grid. The rest is filled
  // black at paint.
  setFixedSize(mouse_.grid().width(), viewHeight);
  // Delivers moves with no button held, which hover highlighting needs.
  setMouseTracking(true);
  // Every paint covers the whole widget, with the image plus black or black alone, so Qt need not
  // erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void AreaView::pictureArrived() {
  shown_ = true;
  mouse_.setShown(true);
  update();
}

void AreaView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The source may still return nothing, and then the view stays black.
  const std::optional<PreviewPicture> picture = shown_ ? source_() : std::nullopt;
  const QImage image = picture ? ComposeAreaPicture(*picture, mouse_.grid(), area_, mouse_.pending()) : QImage();
  if (image.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // Drawn at its own size: the grid's cells are the view's cells.
  painter.drawImage(QPoint(0, 0), image);
  if (image.height() < height()) painter.fillRect(0, image.height(), width(), height() - image.height(), Qt::black);
}

void AreaView::Follow(const std::function<bool()>& step) {
  // Copies taken before the step. Comparing them afterwards finds the cells to repaint. Example:
  // hover moving from cell (0,0) to (0,1) on 19-pixel rows unites QRect(0,0,40,19).
  const ts::MotionGrid area = area_, pending = mouse_.pending();
  if (!step()) return;
  QRect changed;
  for (int row = 0; row < ts::kMotionRows; ++row)
    for (int column = 0; column < ts::kMotionColumns; ++column)
      if (GridBitSet(area, row, column) != GridBitSet(area_, row, column) ||
          GridBitSet(pending, row, column) != GridBitSet(mouse_.pending(), row, column))
        changed |= QRect(mouse_.grid().cellLeft(column), mouse_.grid().cellTop(row), AreaGrid::kCellWidth,
                         mouse_.grid().rowHeight);
  // Nothing visible changed, so no repaint is needed.
  if (!changed.isEmpty()) update(changed);
}

void AreaView::mousePressEvent(QMouseEvent* event) {
  // Only the left button presses and releases; moves are followed whatever buttons are held.
  if (event->button() == Qt::LeftButton) Follow([&] { return mouse_.press(PointOf(*event)); });
}

void AreaView::mouseMoveEvent(QMouseEvent* event) {
  Follow([&] { return mouse_.move(PointOf(*event)); });
}

void AreaView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Follow([&] { return mouse_.release(PointOf(*event), area_); });
}

void AreaView::leaveEvent(QEvent*) {
  // The pointer left the picture: as a move outside it.
  Follow([this] { return mouse_.move({-1, -1}); });
}

}  // namespace tavix::sysdlg
