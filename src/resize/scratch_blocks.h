#pragma once

#include <array>

#include "resize/aligned_alloc.h"

namespace tavix::resize {

// Every scratch block of one call; all are freed when the call ends, whether or not it succeeded.
class ScratchBlocks {
 public:
  ScratchBlocks() = default;
  ScratchBlocks(const ScratchBlocks&) = delete;
  ScratchBlocks& operator=(const ScratchBlocks&) = delete;
  ~ScratchBlocks() {
    for (int i = 0; i < count_; ++i) AlignedFree(blocks_[i]);
  }

  // Keeps a block for freeing; returns it (null stays null).
  template <typename T>
  T* Keep(T* block) {
    if (block != nullptr) blocks_[count_++] = block;
    return block;
  }

 private:
  std::array<void*, 16> blocks_{};
  int count_ = 0;
};

}  // namespace tavix::resize
