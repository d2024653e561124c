/*
 * Checks a picture's sizes, depth and byte count, then copies it into a zeroed 32-bit DIB whose
 * rows are width × 4 bytes each, moving three colour bytes per pixel.
 */
#include "stream/dib_bitmap.h"

#include <cstring>

namespace tavix::stream {

bool DibBitmap::isValid() const {
  if (width <= 0 || height <= 0 || width > kMaxAviFrameSide || height > kMaxAviFrameSide) return false;
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  // A 24-bit picture 3 pixels wide has rows of (72 + 31) / 32 × 4 = 12 bytes, so 2 rows need 24
  // bytes.
  return bits.size() >= stride() * static_cast<std::size_t>(height);
}

bool BitmapToDib(const DibBitmap& bitmap, PackedDib& dib) {
  if (!bitmap.isValid()) return false;
  const auto width = static_cast<std::size_t>(bitmap.width);
  const auto height = static_cast<std::size_t>(bitmap.height);
  const std::size_t outStride = DibBitmap::DibStride(bitmap.width, 32);
  dib.header = {};
  dib.header.biWidth = bitmap.width;
  dib.header.biHeight = bitmap.height;
  dib.header.biBitCount = 32;
  dib.header.biSizeImage = static_cast<DWORD>(outStride * height);
  dib.bits.assign(outStride * height, 0);
  const std::size_t inBytes = bitmap.bitsPerPixel / 8;
  for (std::size_t y = 0; y < height; ++y) {
    const BYTE* in = bitmap.bits.data() + y * bitmap.stride();
    BYTE* out = dib.bits.data() + y * outStride;
    // A 32-bit source's fourth byte is dropped, and the output's fourth byte stays 0 from the
    // assign.
    for (std::size_t x = 0; x < width; ++x) std::memcpy(out + 4 * x, in + inBytes * x, 3);
  }
  return true;
}

}  // namespace tavix::stream
