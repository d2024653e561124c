#include "gui/gui_call_queue.h"

#include "gui/gui_inbox.h"

namespace tavix::gui {

GuiCallQueue::GuiCallQueue() : target_(std::make_shared<Target>()) { openGuiInbox(); }

GuiCallQueue::~GuiCallQueue() { close(); }

bool GuiCallQueue::post(std::function<void()> call) const {
  {
    std::lock_guard guard(target_->lock);
    if (!target_->open) return false;
  }
  // Checked again where it runs: the window may close while the call waits its turn.
  return postToGuiThread([target = target_, call = std::move(call)] {
    {
      std::lock_guard guard(target->lock);
      if (!target->open) return;
    }
    call();
  });
}

void GuiCallQueue::close() {
  std::lock_guard guard(target_->lock);
  target_->open = false;
}

}  // namespace tavix::gui
