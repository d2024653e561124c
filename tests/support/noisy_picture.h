#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace tavix::test {

// A picture of 24-bit pixels, each byte pseudo-random: a wrong source pixel shows, and no JPEG
// makes it much smaller than its pixels.
inline std::vector<BYTE> noisyPicture(int width, int height) {
  std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * 3);
  std::uint32_t state = 12345;
  for (BYTE& b : pixels) {
    state = state * 1103515245u + 12345u;
    b = static_cast<BYTE>(state >> 16);
  }
  return pixels;
}

}  // namespace tavix::test
