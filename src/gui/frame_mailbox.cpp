/*
 * Swaps three slot indices under one mutex, so the writer, the ready picture and the reader each
 * own a slot. A picture the reader has not taken yet is replaced and counted as dropped.
 */
#include "gui/frame_mailbox.h"

#include <cstring>
#include <utility>

namespace tavix::gui {

bool FrameMailbox::publish() {
  {
    std::lock_guard guard(lock_);
    // The sequence is stamped before the swap, so the ready slot carries it.
    slots_[writeIndex_].sequence = ++sequence_;
    if (readyFresh_) dropped_.fetch_add(1, std::memory_order_relaxed);
    std::swap(writeIndex_, readyIndex_);
    readyFresh_ = true;
  }
  // This is true only for the first publish after an acknowledge.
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
  for (auto& slot : slots_) {
    // Each slot's reserved memory survives the reset.
    auto memory = std::move(slot.memory);
    slot = VideoFrame{};
    slot.memory = std::move(memory);
  }
  readyFresh_ = false;
  notifyPending_.store(false, std::memory_order_release);
}

void FrameMailbox::reserve(std::size_t bytes) {
  std::lock_guard guard(lock_);
  for (auto& slot : slots_) {
    if (slot.memory && slot.memory->size() >= bytes) continue;
    auto memory = std::make_shared<tavix::platform::PictureMemory>(bytes);
    // If allocation fails, the slot keeps its old memory.
    if (!memory->data()) continue;
    std::memset(memory->data(), 0, memory->size());
    slot.memory = std::move(memory);
  }
}

}  // namespace tavix::gui
