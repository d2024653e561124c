#include "platform/picture_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tavix::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

std::byte* allocatePictureMemory(std::size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - kHugePage) return nullptr;
  // Whole huge pages on their boundaries: the system backs only those with huge pages.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  // Without huge pages the memory serves as well, only slower.
  if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
  return static_cast<std::byte*>(memory);
}

void freePictureMemory(std::byte* memory) { std::free(memory); }

}  // namespace tavix::platform
