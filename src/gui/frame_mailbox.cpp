#include "gui/frame_mailbox.h"

#include <utility>

namespace tavix::gui {

bool FrameMailbox::publish() {
  {
    std::lock_guard guard(lock_);
    slots_[writeIndex_].sequence = ++sequence_;
    if (readyFresh_) dropped_.fetch_add(1, std::memory_order_relaxed);
    std::swap(writeIndex_, readyIndex_);
    readyFresh_ = true;
  }
  return !notifyPending_.exchange(true, std::memory_order_acq_rel);
}

const VideoFrame& FrameMailbox::takeNewest() {
  std::lock_guard guard(lock_);
  if (readyFresh_) {
    std::swap(readIndex_, readyIndex_);
    readyFresh_ = false;
  }
  return slots_[readIndex_];
}

void FrameMailbox::clear() {
  std::lock_guard guard(lock_);
  for (auto& slot : slots_) slot = VideoFrame{};
  readyFresh_ = false;
  notifyPending_.store(false, std::memory_order_release);
}

}  // namespace tavix::gui
