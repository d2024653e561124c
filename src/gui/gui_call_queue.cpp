#include "gui/gui_call_queue.h"

#include <QMetaObject>

namespace tavix::gui {

GuiCallQueue::GuiCallQueue(QObject* window) : target_(std::make_shared<Target>()) { target_->window = window; }

GuiCallQueue::~GuiCallQueue() { close(); }

bool GuiCallQueue::post(std::function<void()> call) const {
  std::lock_guard guard(target_->lock);
  if (!target_->window) return false;
  // Qt drops a queued call whose context object is destroyed before it runs.
  QMetaObject::invokeMethod(target_->window, std::move(call), Qt::QueuedConnection);
  return true;
}

void GuiCallQueue::close() {
  std::lock_guard guard(target_->lock);
  target_->window = nullptr;
}

}  // namespace tavix::gui
