/*
 * Draws a page's frame: a caption strip of the set height across the top, with the bold caption on
 * a gradient from the inactive highlight colour to the window colour, and below it a message
 * centred on one line. Each text setter stores its text and repaints only its own area, while a
 * new caption height repaints the whole frame.
 */
#include "sysdlg/page_frame.h"

#include <QLinearGradient>
#include <QPainter>

namespace tavix::sysdlg {

PageFrame::PageFrame(QWidget* parent) : QWidget(parent) { setObjectName("65535"); }

void PageFrame::SetCaptionHeight(int height) {
  captionHeight_ = height;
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
  QLinearGradient gradient(strip.topLeft(), strip.topRight());
  gradient.setColorAt(0, palette().color(QPalette::Inactive, QPalette::Highlight));
  gradient.setColorAt(1, palette().color(QPalette::Window));
  painter.fillRect(strip, gradient);
  painter.setPen(palette().color(QPalette::Inactive, QPalette::HighlightedText));
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  // A caption wider than the strip less its 4-pixel margins is cut at the right with an ellipsis.
  const QRect textArea = strip.adjusted(4, 0, -4, 0);
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(caption_, Qt::ElideRight, textArea.width()));
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(GetMessageRect(), Qt::AlignCenter | Qt::TextSingleLine, message_);
}

}  // namespace tavix::sysdlg
