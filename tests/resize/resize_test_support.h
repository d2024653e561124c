#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "resize/resize.h"
#include "resize/resize_engine.h"

namespace tavix::resize::test {

// A packed 8-bit picture of three-sample pixels with rows of exactly width x 3 bytes.
struct Picture {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> bytes;

  Picture(std::int32_t w, std::int32_t h, std::uint8_t fill = 0)
      : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 3, fill) {}
  std::int32_t Step() const { return width * 3; }
  std::uint8_t* Pixel(std::int32_t x, std::int32_t y) { return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
  const std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
    return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

// A picture whose every pixel is distinct enough to tell source pixels apart.
inline Picture PatternPicture(std::int32_t w, std::int32_t h) {
  Picture p(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint8_t* px = p.Pixel(x, y);
      px[0] = static_cast<std::uint8_t>(x);
      px[1] = static_cast<std::uint8_t>(x >> 8 | y << 4);
      px[2] = static_cast<std::uint8_t>(y);
    }
  return p;
}

// The whole picture through the public entry into dst (whose size is the destination region).
inline std::int32_t ResizeWhole(const Picture& src, Picture& dst, double xFactor, double yFactor,
                                std::int32_t interpolation) {
  return vazeZedavu_8u_C3R(src.bytes.data(), {src.width, src.height}, src.Step(), {0, 0, src.width, src.height},
                           dst.bytes.data(), dst.Step(), {dst.width, dst.height}, xFactor, yFactor, interpolation);
}

// A packed picture of any sample type: pixelStride samples per pixel, rows without padding.
template <typename T>
struct Image {
  std::int32_t width;
  std::int32_t height;
  std::int32_t pixelStride;
  std::vector<T> samples;

  Image(std::int32_t w, std::int32_t h, std::int32_t stride, T fill = T{})
      : width(w), height(h), pixelStride(stride), samples(static_cast<std::size_t>(w) * h * stride, fill) {}
  std::int32_t StepBytes() const { return width * pixelStride * static_cast<std::int32_t>(sizeof(T)); }
  T* At(std::int32_t x, std::int32_t y) { return samples.data() + (static_cast<std::size_t>(y) * width + x) * pixelStride; }
  const T* At(std::int32_t x, std::int32_t y) const {
    return samples.data() + (static_cast<std::size_t>(y) * width + x) * pixelStride;
  }
};

template <typename T>
constexpr std::int32_t SampleTypeOf() {
  if constexpr (sizeof(T) == 1) return kSample8u;
  if constexpr (sizeof(T) == 2) return kSample16u;
  return kSample32f;
}

// The engine on packed pictures, with no shifts and factors as destination per source pixel.
template <typename T>
std::int32_t Engine(const Image<T>& src, ImageRect roi, Image<T>& dst, double xFactor, double yFactor,
                    std::int32_t channels, std::int32_t kind) {
  return ResizeEngine(src.samples.data(), src.width, src.height, src.StepBytes(), roi.x, roi.y, roi.width,
                      roi.height, dst.samples.data(), dst.StepBytes(), dst.width, dst.height, xFactor, yFactor, 0.0,
                      0.0, src.pixelStride, channels, SampleTypeOf<T>(), 0, kind, 1);
}

template <typename T>
std::int32_t EngineWhole(const Image<T>& src, Image<T>& dst, double xFactor, double yFactor, std::int32_t channels,
                         std::int32_t kind) {
  return Engine(src, {0, 0, src.width, src.height}, dst, xFactor, yFactor, channels, kind);
}

}  // namespace tavix::resize::test
