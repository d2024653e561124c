/*
 * Paints the program icon with QPainter at six square sizes and gathers them in one QIcon, so each
 * use gets a picture drawn near the size it asks for.
 */
#include "gui/program_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace tavix::gui {

namespace {

const QColor kChrome(0x1d, 0x21, 0x27);
const QColor kRim(0x3a, 0x41, 0x4b);
const QColor kLens(0x3d, 0x9b, 0xe9);
const QColor kGlass(0x0b, 0x0d, 0x10);
const QColor kRecord(0xe5, 0x48, 0x4d);

// Every length is a fraction of the side, so one drawing fits each size: at 16 px the rim pen is
// 0.5 px and the lens radius 4.8 px. The transparent fill keeps the rounded corners clear.
QImage IconAt(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  painter.setPen(QPen(kRim, s / 32.0));
  painter.setBrush(kChrome);
  painter.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.2, s * 0.2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kLens);
  painter.drawEllipse(QPointF(s * 0.46, s * 0.54), s * 0.3, s * 0.3);
  painter.setBrush(kGlass);
  painter.drawEllipse(QPointF(s * 0.46, s * 0.54), s * 0.17, s * 0.17);
  painter.setBrush(kRecord);
  painter.drawEllipse(QPointF(s * 0.79, s * 0.2), s * 0.11, s * 0.11);
  painter.end();
  return image;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(IconAt(size)));
  return icon;
}

}  // namespace tavix::gui
