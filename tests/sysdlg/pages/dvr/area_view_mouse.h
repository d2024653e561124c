#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tavix::test {

// A left-button press, a move (no button changes) or a release, at this point of the widget.
inline void AreaMouseEvent(QWidget* view, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view, &event);
}

// The middle of a cell of the NTSC area view.
inline QPoint NtscCellMiddle(int row, int column) { return {20 * column + 10, 19 * row + 9}; }

}  // namespace tavix::test
