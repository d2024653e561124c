/*
 * Draws a path box that shows a long path shortened while the box lacks focus, keeping the file
 * name whole. ElidePath picks the shortened text for the text width that textRect derives from the
 * style's contents rectangle, less the line edit's margins. paintEvent either leaves painting to
 * QLineEdit (with focus, or when the path fits) or draws the frame and the shortened text itself.
 * The tooltip follows every text change, so it keeps the whole path.
 */
#include "sysdlg/controls/path_edit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionFrame>

namespace tavix::sysdlg {
namespace {

// The line edit keeps this many pixels free each side of its text.
constexpr int kPathTextMargin = 2;

// A tooltip that looks like markup is shown as the text it is.
QString PlainTip(const QString& text) {
  // Text that Qt could take for markup is escaped and wrapped in a paragraph that keeps its
  // spacing, so a path with angle brackets shows them rather than being rendered.
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  // With no slash, lastIndexOf gives -1 and name is the whole path, so the fallback below elides
  // the path as one piece.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(slash + 1);
  const int folderWidth = width - metrics.horizontalAdvance(name);
  const QString ellipsis(QChar(0x2026));
  // The folders are shortened only if "…/" fits beside the name. For example, a 200-pixel box with
  // a name of 180 pixels leaves 20; if "…/" needs more than that, the whole path loses its middle
  // instead.
  if (slash >= 0 && folderWidth >= metrics.horizontalAdvance(ellipsis + QLatin1Char('/'))) {
    return metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, folderWidth) + name;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

PathEdit::PathEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { setToolTip(PlainTip(text)); });
}

QRect PathEdit::textRect() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  // The result is the width the text really gets, so shownText elides to fit exactly where the
  // text is drawn.
  return contents.marginsRemoved(textMargins()).adjusted(kPathTextMargin, 0, -kPathTextMargin, 0);
}

QString PathEdit::shownText() const { return ElidePath(text(), fontMetrics(), textRect().width()); }

void PathEdit::paintEvent(QPaintEvent* event) {
  const QString shown = shownText();
  // With the caret here the whole text must be editable, so QLineEdit paints normally; it does the
  // same when nothing was shortened.
  if (hasFocus() || shown == text()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame option;
  initStyleOption(&option);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
  // Only the Active or Disabled text colour is used; the shortened text is drawn without selection
  // or caret.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace tavix::sysdlg
