#include "gui/input_free_wait.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace tavix::gui {

namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

// The top-level widget a close is meant for: the widget itself, or the one shown in the
// native window the window system closed.
QWidget* windowClosedBy(QObject* target) {
  if (auto* widget = qobject_cast<QWidget*>(target)) return widget->isWindow() ? widget : nullptr;
  if (auto* window = qobject_cast<QWindow*>(target)) {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->windowHandle() == window) return widget;
  }
  return nullptr;
}

class WaitFilter : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (isUserInput(event->type())) return true;
    if (event->type() != QEvent::Close) return false;
    QWidget* window = windowClosedBy(target);
    if (!window) return false;
    if (std::find(closed_.begin(), closed_.end(), window) == closed_.end()) closed_.emplace_back(window);
    event->ignore();
    return true;
  }

  // Each kept close, once the event loop turns again: after the code that waited has
  // returned, or inside a box it opens.
  void carryOutCloses() {
    for (const QPointer<QWidget>& window : closed_) {
      if (!window) continue;
      QMetaObject::invokeMethod(
          window, [window] { if (window) window->close(); }, Qt::QueuedConnection);
    }
  }

 private:
  std::vector<QPointer<QWidget>> closed_;
};

}  // namespace

void execWithoutUserInput(QEventLoop& loop) {
  WaitFilter filter;
  qApp->installEventFilter(&filter);
  loop.exec();
  qApp->removeEventFilter(&filter);
  filter.carryOutCloses();
}

}  // namespace tavix::gui
