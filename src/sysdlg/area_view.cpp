/*
 * Shows the motion area grid over the preview picture and passes mouse events to AreaMouse. Only
 * black is drawn until pictureArrived; after it each paint fetches the current picture from the
 * source and composes it with the area and the mouse's pending cells. Each mouse event runs
 * through Follow, which compares both grids before and after the event and repaints only the cells
 * that changed.
 */
#include "sysdlg/area_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace ts = tavix::sections;

namespace tavix::sysdlg {
namespace {

// A cell's outline may land a few pixels off its display cell once the picture is stretched.
constexpr int kRepaintMargin = 5;

AreaMouse::Point PointOf(const QMouseEvent& event) {
  const QPoint at = event.position().toPoint();
  return {at.x(), at.y()};
}

}  // namespace

AreaView::AreaView(ts::MotionGrid& area, int viewHeight, int rowHeight, PictureSource source, QWidget* parent)
    : QWidget(parent), area_(area), mouse_(rowHeight), source_(std::move(source)) {
  setObjectName("areaView");
  // The width is kCellWidth per column, so AreaMouse's cell positions in widget pixels line up
  // with the widget.
  setFixedSize(AreaMouse::kCellWidth * ts::kMotionColumns, viewHeight);
  // Tracking delivers moves with no button held, which the idle highlight needs.
  setMouseTracking(true);
  // Every paint covers the whole rect, with the image or with black, so Qt need not clear it
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void AreaView::pictureArrived() {
  shown_ = true;
  mouse_.setShown(true);
  update();
}

void AreaView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture is fetched on every paint; when the source has none or the composed image is null,
  // the view is black.
  const std::optional<PreviewPicture> picture = shown_ ? source_() : std::nullopt;
  const QImage image = picture ? ComposeAreaPicture(*picture, area_, mouse_.pending()) : QImage();
  if (image.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(rect(), image);
}

void AreaView::Follow(const std::function<bool()>& step) {
  // Copies are taken first because press, move and release change area_ and the pending grid in
  // place.
  const ts::MotionGrid area = area_, pending = mouse_.pending();
  if (!step()) return;
  QRect changed;
  for (int row = 0; row < ts::kMotionRows; ++row)
    for (int column = 0; column < ts::kMotionColumns; ++column)
      if (GridBitSet(area, row, column) != GridBitSet(area_, row, column) ||
          GridBitSet(pending, row, column) != GridBitSet(mouse_.pending(), row, column))
        changed |= QRect(column * AreaMouse::kCellWidth, row * mouse_.rowHeight(), AreaMouse::kCellWidth,
                         mouse_.rowHeight());
  if (!changed.isEmpty())
    update(changed.adjusted(-kRepaintMargin, -kRepaintMargin, kRepaintMargin, kRepaintMargin));
}

void AreaView::mousePressEvent(QMouseEvent* event) {
  // Only the left button presses and releases; other buttons leave a drag as it is.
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
