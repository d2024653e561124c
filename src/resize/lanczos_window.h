#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavix::resize {

// The six filtered source rows r - 2 .. r + 3 of the current destination row. Rows beyond the image
// stand for its first or last row; a row the window already holds is copied rather than filtered
// again, so each source row is filtered at most once per call. Filter is called as
// filter(row, out) with the row index relative to the region.
template <typename Filter>
class LanczosWindow {
 public:
  // firstRow and lastRow bound the image rows relative to the region (-roiY and srcRowsBelow - 1).
  LanczosWindow(float* const buffers[6], std::size_t values, std::int64_t firstRow, std::int64_t lastRow,
                Filter filter)
      : values_(values), firstRow_(firstRow), lastRow_(lastRow), filter_(filter) {
    for (int k = 0; k < 6; ++k) {
      slots_[k] = buffers[k];
      held_[k] = kNothing;
    }
  }

  // Moves the window so that it stands for rows r - 2 .. r + 3; rows never move up.
  void MoveTo(std::int64_t r) {
    if (filled_ && r <= current_) return;
    const std::int64_t shift = filled_ ? r - current_ : 6;
    const int refill = shift >= 6 ? 6 : static_cast<int>(shift);
    std::rotate(slots_, slots_ + refill, slots_ + 6);
    std::rotate(held_, held_ + refill, held_ + 6);
    for (int k = 6 - refill; k < 6; ++k) held_[k] = kNothing;
    for (int k = 6 - refill; k < 6; ++k) Fill(k, r - 2 + k);
    current_ = r;
    filled_ = true;
  }

  const float* const* Rows() const { return slots_; }

 private:
  static constexpr std::int64_t kNothing = INT64_MIN;

  void Fill(int slot, std::int64_t row) {
    const std::int64_t source = std::clamp(row, firstRow_, lastRow_);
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

  float* slots_[6];
  std::int64_t held_[6];
  std::size_t values_;
  std::int64_t firstRow_;
  std::int64_t lastRow_;
  std::int64_t current_ = 0;
  bool filled_ = false;
  Filter filter_;
};

}  // namespace tavix::resize
