/*
 * Builds what the section tests share: a device from a product and firmware, section-sized images
 * that are either zeroed or seeded, and the offsets where two images differ.
 */
#pragma once

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "sections/section_device.h"
#include "sections/section_id.h"

namespace tavix::sections::test {

inline SectionDevice Device(std::string_view product, std::string_view firmware = "3100") {
  return SectionDevice::For(product, firmware);
}

inline std::vector<BYTE> Zeroed(SectionId id) { return std::vector<BYTE>(SectionSize(id), 0); }

inline std::vector<BYTE> Random(SectionId id, unsigned seed) {
  std::vector<BYTE> bytes(SectionSize(id));
  std::mt19937 rng(seed);
  // A fixed seed gives the same bytes on every run; each 32-bit draw is cut to its low byte.
  for (auto& b : bytes) b = static_cast<BYTE>(rng());
  return bytes;
}

// The bytes that differ between two images, by offset.
inline std::vector<std::size_t> Changed(const std::vector<BYTE>& before, const std::vector<BYTE>& after) {
  std::vector<std::size_t> offsets;
  // Only the common length is compared, so bytes past the end of the shorter image are not
  // reported.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i]) offsets.push_back(i);
  return offsets;
}

}  // namespace tavix::sections::test
