/*
 * Holds six filtered source rows, r - 2 to r + 3, in caller-owned buffers. MoveTo slides the
 * window down and keeps rows still in range by rotating the slot pointers. Fill supplies each
 * vacated slot by copying or filtering.
 */
#include "resize/lanczos_window.h"

#include <algorithm>
#include <cstring>

namespace tavix::resize {
namespace {
constexpr std::int64_t kNothing = INT64_MIN;
}

LanczosWindow::LanczosWindow(float* const buffers[6], std::size_t values, std::int64_t firstRow,
                             std::int64_t lastRow, Filter filter)
    : values_(values), firstRow_(firstRow), lastRow_(lastRow), current_(0), filter_(std::move(filter)) {
  for (int k = 0; k < 6; ++k) {
    slots_[k] = buffers[k];
    held_[k] = kNothing;
  }
}

void LanczosWindow::Fill(int slot, std::int64_t row) {
  const std::int64_t source = std::clamp(row, firstRow_, lastRow_);
  // Cleared first so the search below never matches this slot itself.
  held_[slot] = kNothing;
  for (int k = 0; k < 6; ++k) {
    if (held_[k] == source) {
      std::memcpy(slots_[slot], slots_[k], values_ * sizeof(float));
      held_[slot] = source;
      return;
    }
  }
  filter_(source, slots_[slot]);
  held_[slot] = source;
}

void LanczosWindow::MoveTo(std::int64_t r) {
  if (filled_ && r <= current_) return;
  const std::int64_t shift = filled_ ? r - current_ : 6;
  if (shift >= 6) {
    for (int k = 0; k < 6; ++k) held_[k] = kNothing;
    // Example: current_ 10 and r 12 give shift 2, so slots rotate left by two and slots 4 and 5
    // get rows 14 and 15.
    for (int k = 0; k < 6; ++k) Fill(k, r - 2 + k);
  } else {
    const int n = static_cast<int>(shift);
    std::rotate(slots_, slots_ + n, slots_ + 6);
    std::rotate(held_, held_ + n, held_ + 6);
    for (int k = 6 - n; k < 6; ++k) held_[k] = kNothing;
    for (int k = 6 - n; k < 6; ++k) Fill(k, r - 2 + k);
  }
  current_ = r;
  filled_ = true;
}

}  // namespace tavix::resize
