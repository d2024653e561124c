/*
 * Paints a widget with a caption strip across its top and a message area below. The strip is
 * filled by FillGradient from the inactive highlight colour to the window colour, and the caption
 * is drawn over it in bold, elided to fit. The message is drawn centred in the normal font. The
 * setters store their value and repaint only the area it affects, using the same two rect methods
 * that paintEvent draws into, so both agree on the geometry.
 */
#include "sysdlg/sheet/page_frame.h"

#include <QPainter>

namespace tavix::sysdlg {

void FillGradient(QPainter& painter, const QRect& area, const QColor& start, const QColor& end) {
  // One column per pixel from the left edge to the right edge, each channel stepping evenly.
  const int left = area.left();
  // This is one past the rect's right column, so the loop draws width + 1 columns and the last one
  // gets `end`: with red going from 0 to 200 over width 100 the step is 2, and x = left + 100
  // reaches 200.
  const int right = area.left() + area.width();
  const int w = right - left;
  // A zero width gives zero steps, so a single column is drawn in `start`.
  const double steps[3] = {w ? static_cast<double>(end.red() - start.red()) / w : 0.0,
                           w ? static_cast<double>(end.green() - start.green()) / w : 0.0,
                           w ? static_cast<double>(end.blue() - start.blue()) / w : 0.0};
  double channel[3] = {static_cast<double>(start.red()), static_cast<double>(start.green()),
                       static_cast<double>(start.blue())};
  for (int x = left; x <= right; ++x) {
    painter.setPen(QColor(static_cast<int>(channel[0]), static_cast<int>(channel[1]), static_cast<int>(channel[2])));
    painter.drawLine(x, area.top(), x, area.top() + area.height() - 1);
    for (int c = 0; c < 3; ++c) channel[c] += steps[c];
  }
}

PageFrame::PageFrame(QWidget* parent) : QWidget(parent) { setObjectName("65535"); }

void PageFrame::SetCaptionHeight(int height) {
  captionHeight_ = height;
  // Both rects depend on the height, so the whole widget is repainted.
  update();
}

void PageFrame::SetCaptionText(const QString& text) {
  caption_ = text;
  update(GetCaptionRect());
}

void PageFrame::SetMessageText(const QString& text) {
  message_ = text;
  update(GetMessageRect());
}

QRect PageFrame::GetCaptionRect() const { return QRect(0, 0, width(), captionHeight_); }

QRect PageFrame::GetMessageRect() const { return rect().adjusted(0, captionHeight_ + 1, 0, 0); }

void PageFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect strip = GetCaptionRect();
  if (strip.height() > 0)
    FillGradient(painter, strip, palette().color(QPalette::Inactive, QPalette::Highlight),
                 palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::Inactive, QPalette::HighlightedText));
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  const QRect textArea = strip.adjusted(4, 0, -4, 0);
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(caption_, Qt::ElideRight, textArea.width()));
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(GetMessageRect(), Qt::AlignCenter | Qt::TextSingleLine, message_);
}

}  // namespace tavix::sysdlg
