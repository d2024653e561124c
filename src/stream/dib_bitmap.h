#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"
#include "stream/avi_file.h"

namespace tavix::stream {

// A picture as the writers take it: bottom-up rows of 24- or 32-bit BGR pixels, each
// row padded to a multiple of 4 bytes.
struct DibBitmap {
  LONG width = 0;
  LONG height = 0;
  WORD bitsPerPixel = 24;
  std::vector<BYTE> bits;

  std::size_t stride() const { return DibStride(width, bitsPerPixel); }
  // False when a side is not 1 to 32767, the depth is not 24 or 32 or `bits` is short.
  bool isValid() const;

  static std::size_t DibStride(LONG width, WORD bitsPerPixel) {
    return (static_cast<std::size_t>(bitsPerPixel) * static_cast<std::size_t>(width) + 31) / 32 * 4;
  }
};

// A packed device-independent picture: its 40-byte header's fields and its rows.
struct PackedDib {
  BitmapInfoHeader header;
  std::vector<BYTE> bits;
};

// Converts a picture to a packed 32-bit DIB; false for a picture that is not valid.
bool BitmapToDib(const DibBitmap& bitmap, PackedDib& dib);

}  // namespace tavix::stream
