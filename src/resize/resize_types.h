#pragma once

#include <cstdint>

// Size of a picture or of a destination region, in pixels.
struct ImageSize {
  std::int32_t width;
  std::int32_t height;
};

// A region of interest inside a source picture, in pixels.
struct ImageRect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

// Results shared by the entry, the engine and the super-sampling driver.
inline constexpr std::int32_t kResizeOk = 0;
inline constexpr std::int32_t kResizeBadSize = -6;
inline constexpr std::int32_t kResizeNullPointer = -8;
inline constexpr std::int32_t kResizeNoMemory = -9;
inline constexpr std::int32_t kResizeBadStep = -14;
inline constexpr std::int32_t kResizeBadInterpolation = -22;
inline constexpr std::int32_t kResizeBadFactor = -23;
inline constexpr std::int32_t kResizeRoiOutside = 29;

// Interpolation codes.
inline constexpr std::int32_t kInterNearest = 1;
inline constexpr std::int32_t kInterLinear = 2;
inline constexpr std::int32_t kInterCubic = 4;
inline constexpr std::int32_t kInterSuper = 8;
inline constexpr std::int32_t kInterLanczos = 16;

// Sample types; the value is also the column of the kernel table.
inline constexpr std::int32_t kSample8u = 0;
inline constexpr std::int32_t kSample16u = 1;
inline constexpr std::int32_t kSample32f = 2;
