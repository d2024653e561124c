#pragma once

#include <cstddef>

namespace tavix::platform {

// Memory for pictures that are written or read whole at every frame. It is asked of the
// system in huge pages where it has them, so sweeping a picture takes a few address
// translations instead of one per small page: a thread that has slept between frames
// finds no translation cached and pays for each one again. Uninitialised; null when the
// memory is not there. Freed only by freePictureMemory.
std::byte* allocatePictureMemory(std::size_t bytes);
void freePictureMemory(std::byte* memory);

// Owns one such block.
class PictureMemory {
 public:
  explicit PictureMemory(std::size_t bytes) : bytes_(allocatePictureMemory(bytes)), size_(bytes_ ? bytes : 0) {}
  ~PictureMemory() { freePictureMemory(bytes_); }
  PictureMemory(const PictureMemory&) = delete;
  PictureMemory& operator=(const PictureMemory&) = delete;

  std::byte* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  std::byte* bytes_;
  std::size_t size_;
};

}  // namespace tavix::platform
