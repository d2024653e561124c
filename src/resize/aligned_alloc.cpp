/*
 * Hands out 32-byte-aligned blocks from a swappable heap. It allocates more than asked, rounds the
 * address up, and stores the heap's own pointer just before the payload so the block can be
 * released later. The typed wrappers only scale the count by the element size.
 */
#include "resize/aligned_alloc.h"

#include <cstdlib>
#include <cstring>

namespace tavix::resize {
namespace {

ResizeHeap g_heap{std::malloc, std::free};

constexpr std::uintptr_t kAlign = 32;
constexpr std::size_t kHeader = sizeof(void*);

// Room for the stored pointer and the worst-case alignment gap.
void* AllocateAligned(std::int32_t count, std::size_t elementBytes) {
  if (count <= 0) return nullptr;
  const std::size_t payloadBytes = static_cast<std::size_t>(count) * elementBytes;
  // Asks for the payload plus room for the stored pointer and up to 31 bytes of slack. With 8-byte
  // pointers and a block at 0x1008, start is 0x1010, the payload rounds up to 0x1020 and the block
  // pointer is written at 0x1018.
  void* block = g_heap.allocate(payloadBytes + kHeader + kAlign - 1);
  if (block == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(block) + kHeader;
  auto* payload = reinterpret_cast<unsigned char*>((start + kAlign - 1) & ~(kAlign - 1));
  std::memcpy(payload - kHeader, &block, sizeof block);
  return payload;
}

void ReleaseAligned(void* payload) {
  if (payload == nullptr) return;
  void* block = nullptr;
  std::memcpy(&block, static_cast<unsigned char*>(payload) - kHeader, sizeof block);
  g_heap.release(block);
}

}  // namespace

ResizeHeap SetResizeHeap(ResizeHeap heap) {
  const ResizeHeap previous = g_heap;
  g_heap = heap;
  return previous;
}

}  // namespace tavix::resize

using tavix::resize::AllocateAligned;
using tavix::resize::ReleaseAligned;

std::uint8_t* AlignedAlloc8u(std::int32_t bytes) { return static_cast<std::uint8_t*>(AllocateAligned(bytes, 1)); }

std::uint16_t* AlignedAlloc16u(std::int32_t count) {
  return static_cast<std::uint16_t*>(AllocateAligned(count, sizeof(std::uint16_t)));
}

std::int32_t* AlignedAlloc32s(std::int32_t count) {
  return static_cast<std::int32_t*>(AllocateAligned(count, sizeof(std::int32_t)));
}

float* AlignedAlloc32f(std::int32_t count) { return static_cast<float*>(AllocateAligned(count, sizeof(float))); }

void AlignedFree(void* payload) { ReleaseAligned(payload); }
