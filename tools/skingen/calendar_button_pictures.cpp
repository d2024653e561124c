// The date-time editor's drop-down picture: a small calendar leaf on the transparent red.
#include <QPainter>

#include "skin_registry.h"

namespace tavix::skingen {
namespace {

QImage CalendarLeaf() {
  QImage image(13, 13, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 0));  // the button's transparent colour
  QPainter painter(&image);
  painter.fillRect(QRect(0, 1, 13, 12), QColor(0x3a, 0x41, 0x4b));
  painter.fillRect(QRect(1, 4, 11, 8), Qt::white);
  painter.fillRect(QRect(1, 2, 11, 2), QColor(0x2f, 0x6f, 0xb3));
  // Binding rings and the days as a grid of dots.
  painter.fillRect(QRect(3, 0, 1, 3), QColor(0x3a, 0x41, 0x4b));
  painter.fillRect(QRect(9, 0, 1, 3), QColor(0x3a, 0x41, 0x4b));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      painter.fillRect(QRect(2 + column * 3, 5 + row * 2, 2, 1), QColor(0x50, 0x58, 0x63));
  return image;
}

void RenderCalendarButton(SkinSet& set) { set.add("res\\mybutton\\calendar.bmp", CalendarLeaf()); }

[[maybe_unused]] const bool kRegistered = RegisterGroup("calendar_button", &RenderCalendarButton);

}  // namespace
}  // namespace tavix::skingen
