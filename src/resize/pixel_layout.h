#pragma once

#include <cstdint>

namespace tavix::resize {

// Layouts the kernels are built for: one sample per pixel, three samples in three- or four-sample
// pixels, four samples in four-sample pixels, or planes; sample types 0 to 2. Other layouts are
// left alone (status 0, nothing written), as an unknown sample type is.
inline bool IsBuiltLayout(std::int32_t pixelStride, std::int32_t channels, std::int32_t sampleType,
                          std::int32_t planar) {
  if (sampleType < 0 || sampleType > 2) return false;
  if (planar == 1) return true;
  return (channels == 1 && pixelStride == 1) || (channels == 3 && (pixelStride == 3 || pixelStride == 4)) ||
         (channels == 4 && pixelStride == 4);
}

// Planar pictures have three planes for three channels and four otherwise.
inline std::int32_t PlaneCount(std::int32_t channels) { return channels == 3 ? 3 : 4; }

inline std::int32_t SampleBytes(std::int32_t sampleType) { return sampleType == 1 ? 2 : (sampleType == 2 ? 4 : 1); }

}  // namespace tavix::resize
