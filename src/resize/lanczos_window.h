#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tavix::resize {

// The six filtered source rows r - 2 .. r + 3 of the current destination row. Rows beyond the image
// stand for its first or last row; a row the window already holds is copied rather than filtered
// again, so each source row is filtered at most once per call.
class LanczosWindow {
 public:
  using Filter = std::function<void(std::int64_t row, float* out)>;

  // firstRow and lastRow bound the image rows relative to the region (-roiY and srcRowsBelow - 1).
  LanczosWindow(float* const buffers[6], std::size_t values, std::int64_t firstRow, std::int64_t lastRow,
                Filter filter);

  // Moves the window so that it stands for rows r - 2 .. r + 3; rows never move up.
  void MoveTo(std::int64_t r);

  const float* const* Rows() const { return slots_; }

 private:
  void Fill(int slot, std::int64_t row);

  float* slots_[6];
  std::int64_t held_[6];
  std::size_t values_;
  std::int64_t firstRow_;
  std::int64_t lastRow_;
  std::int64_t current_;
  bool filled_ = false;
  Filter filter_;
};

}  // namespace tavix::resize
