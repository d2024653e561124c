#pragma once

#include <QImage>
#include <QPoint>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/picture_memory.h"

namespace tavix::gui {

// A finished video picture and where the window paints it.
struct VideoFrame {
  QImage image;
  QPoint origin;
  bool fullScreen = false;
  std::uint64_t sequence = 0;
  // The slot's own memory, reserved for the largest picture the window shows; the image
  // lies in it when it fits.
  std::shared_ptr<tavix::platform::PictureMemory> memory;
};

// Hands finished pictures from the drawing thread to the GUI thread in three slots: the
// writer fills its own slot and swaps it with the ready slot, the reader swaps the ready
// slot with its own. Neither side ever waits for the other beyond a swap under a small
// lock, pictures the GUI does not take in time are replaced by newer ones, and memory
// stays at three pictures however far the reader falls behind.
class FrameMailbox {
 public:
  static constexpr int kSlots = 3;

  // Writer side (one thread): the slot to draw into, kept across calls so its memory is
  // reused when the size stays.
  VideoFrame& writeSlot() { return slots_[writeIndex_]; }

  // Offers the write slot as the newest picture. Returns true when the GUI thread has
  // acknowledged the previous notice, i.e. exactly when one repaint request is due.
  bool publish();

  // Reader side (GUI thread): called when the repaint request arrives, so the next
  // publish asks for a repaint again.
  void acknowledge() { notifyPending_.store(false, std::memory_order_release); }

  // Takes the newest picture when there is one newer than the reader's; returns the
  // reader's picture (empty image before the first).
  const VideoFrame& takeNewest();

  // Pictures replaced before the reader took them.
  std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  // Drops every picture, e.g. when the stream ends; writer and reader must be idle.
  void clear();

  // Gives every slot memory for a picture of `bytes`, with its pages already in place, so
  // the first picture of that size costs no more than the next; writer and reader must
  // be idle.
  void reserve(std::size_t bytes);

 private:
  std::array<VideoFrame, kSlots> slots_;
  std::mutex lock_;
  int writeIndex_ = 0;
  int readyIndex_ = 1;
  int readIndex_ = 2;
  bool readyFresh_ = false;
  std::uint64_t sequence_ = 0;
  std::atomic<bool> notifyPending_{false};
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace tavix::gui
