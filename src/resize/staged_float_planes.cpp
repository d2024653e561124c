/*
 * Holds aligned copies of up to four misaligned float destination planes. Stage swaps a plane for
 * its copy and Finish writes each copy back. The destructor frees the copies whether or not Finish
 * ran, so a run that stops early leaves the real planes unwritten.
 */
#include "resize/staged_float_planes.h"

#include <climits>
#include <cstring>

#include "resize/aligned_alloc.h"
#include "resize/resize_types.h"

namespace tavix::resize {

StagedFloatPlanes::~StagedFloatPlanes() {
  for (int i = 0; i < count_; ++i) AlignedFree(copies_[i]);
}

void* StagedFloatPlanes::Stage(void* plane, std::int32_t sampleType, std::size_t extent) {
  if (sampleType != kSample32f || reinterpret_cast<std::uintptr_t>(plane) % sizeof(float) == 0) return plane;
  // A fifth plane, or an extent larger than the int32 allocator size, gives null.
  if (count_ == kMostPlanes || extent > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  unsigned char* copy = AlignedAlloc8u(static_cast<std::int32_t>(extent));
  if (copy == nullptr) return nullptr;
  // Bytes the kernels leave alone (gaps, a fourth sample) go back as they were.
  std::memcpy(copy, plane, extent);
  targets_[count_] = static_cast<unsigned char*>(plane);
  copies_[count_] = copy;
  extents_[count_] = extent;
  ++count_;
  return copy;
}

void StagedFloatPlanes::Finish() {
  for (int i = 0; i < count_; ++i) std::memcpy(targets_[i], copies_[i], extents_[i]);
}

}  // namespace tavix::resize
