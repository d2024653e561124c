#pragma once

#include <cstddef>
#include <cstdint>

// 32-byte-aligned scratch blocks; the allocator's own pointer sits just before the payload.
// Each returns null for a count of zero or less or when memory is short.
std::uint8_t* AlignedAlloc8u(std::int32_t bytes);
std::uint16_t* AlignedAlloc16u(std::int32_t count);
std::int32_t* AlignedAlloc32s(std::int32_t count);
float* AlignedAlloc32f(std::int32_t count);
void AlignedFree(void* payload);

namespace tavix::resize {

// The general-purpose heap behind the aligned blocks; tests swap it to count blocks and fail requests.
struct ResizeHeap {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block);
};

// Installs a heap and returns the one it replaces. Not for use while a resize runs.
ResizeHeap SetResizeHeap(ResizeHeap heap);

}  // namespace tavix::resize
