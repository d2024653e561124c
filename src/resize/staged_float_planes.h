#pragma once

#include <cstddef>
#include <cstdint>

namespace tavix::resize {

// Float destination planes that do not start on a 4-byte boundary are written in aligned copies of
// their bytes, which go back byte-wise when the kernels are done: no sample is ever stored through a
// misaligned float pointer. Other planes are used as they are.
class StagedFloatPlanes {
 public:
  StagedFloatPlanes() = default;
  StagedFloatPlanes(const StagedFloatPlanes&) = delete;
  StagedFloatPlanes& operator=(const StagedFloatPlanes&) = delete;
  ~StagedFloatPlanes();

  // The plane the kernels write for `plane`, whose rows span `extent` bytes; null when its copy
  // cannot be had.
  void* Stage(void* plane, std::int32_t sampleType, std::size_t extent);

  // Copies every staged plane back to where it belongs.
  void Finish();

 private:
  static constexpr int kMostPlanes = 4;
  unsigned char* targets_[kMostPlanes] = {};
  unsigned char* copies_[kMostPlanes] = {};
  std::size_t extents_[kMostPlanes] = {};
  int count_ = 0;
};

// Bytes from a destination's first sample to its last: `height` rows `step` bytes apart, the last
// one `rowBytes` long.
inline std::size_t DestinationExtent(std::int32_t height, std::int64_t step, std::int64_t rowBytes) {
  return static_cast<std::size_t>((height - 1) * step + rowBytes);
}

}  // namespace tavix::resize
