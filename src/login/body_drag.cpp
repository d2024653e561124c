/*
 * Lets a frameless window be dragged by its body. A left-button press first asks the window system
 * to move the window. Only when that is refused does the filter track the mouse itself, moving the
 * window by a fixed press offset until release. The filter is parented to the window, so it lives
 * as long as the window does.
 */
#include "login/body_drag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace tavix {
namespace {

class BodyDrag : public QObject {
 public:
  explicit BodyDrag(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        if (window_->windowHandle() && window_->windowHandle()->startSystemMove()) return true;
        dragging_ = true;
        // The offset keeps the grabbed point under the cursor: a press at (500,300) on a frame at
        // (400,250) gives (100,50), so a cursor at (600,320) later puts the frame at (500,270).
        offset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        return true;
      }
      case QEvent::MouseMove:
        if (!dragging_) return false;
        window_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - offset_);
        return true;
      case QEvent::MouseButtonRelease:
        dragging_ = false;
        return false;
      default:
        return false;
    }
  }

 private:
  QWidget* window_;
  bool dragging_ = false;
  QPoint offset_;
};

}  // namespace

void EnableBodyDrag(QWidget* window) { window->installEventFilter(new BodyDrag(window)); }

}  // namespace tavix
