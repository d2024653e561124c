/*
 * Builds a frame from one field. Even output rows are copies of field rows, and odd rows are
 * interpolated by a six-tap filter, or by a plain average near the edges. The float and integer
 * entry points share one loop and differ only in the filter passed in.
 */
#include "stream/field_line_doubler.h"

#include <algorithm>
#include <cstring>

namespace tavix::stream {

namespace {

using Filter = BYTE (*)(const BYTE* const taps[6], std::size_t x);

BYTE clampToByte(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

BYTE floatTaps(const BYTE* const r[6], std::size_t x) {
  // The weights sum to 1.0 (2 × 0.64 + 2 × 0.08 − 2 × 0.22), so flat areas keep their value; the
  // cast truncates the fraction.
  const double v = 0.08 * r[0][x] - 0.22 * r[1][x] + 0.64 * r[2][x] + 0.64 * r[3][x] - 0.22 * r[4][x] +
                   0.08 * r[5][x];
  if (v <= 0.0) return 0;
  if (v >= 255.0) return 255;
  return static_cast<BYTE>(v);
}

BYTE integerTaps(const BYTE* const r[6], std::size_t x) {
  // The weights sum to 100 (128 + 16 − 44), so dividing by 100 gives unit gain before clamping to
  // 0..255.
  return clampToByte((64 * (r[2][x] + r[3][x]) + 8 * (r[0][x] + r[5][x]) - 22 * (r[1][x] + r[4][x])) / 100);
}

bool doubleField(const FieldPicture& field, std::span<BYTE> output, std::size_t width, std::size_t outputRows,
                 Filter filter) {
  const std::size_t rowBytes = width * 3;
  if (field.rows == 0 || field.stride < rowBytes) return false;
  // The last row needs only rowBytes, not a full stride: 3 rows of stride 12 and width 3 need 2 ×
  // 12 + 9 = 33 bytes.
  if (field.pixels.size() < (field.rows - 1) * field.stride + rowBytes) return false;
  // Dividing instead of multiplying avoids overflow, and a zero width is divided by 1 instead of
  // 0.
  if (output.size() / (rowBytes == 0 ? 1 : rowBytes) < outputRows) return false;

  const std::size_t last = field.rows - 1;
  // Indexes past the last row are clamped to it, which is how output rows beyond the field repeat
  // its last row.
  const auto row = [&](std::size_t r) { return field.pixels.data() + std::min(r, last) * field.stride; };
  for (std::size_t i = 0; i < outputRows; ++i) {
    BYTE* out = output.data() + i * rowBytes;
    const std::size_t e = i / 2;
    // An odd row at or past the last field row has no row below it, so it copies row e.
    if (i % 2 == 0 || e >= last) {
      std::memcpy(out, row(e), rowBytes);
    } else if (e < 2 || e + 3 >= field.rows) {
      const BYTE* a = row(e);
      const BYTE* b = row(e + 1);
      for (std::size_t x = 0; x < rowBytes; ++x) out[x] = static_cast<BYTE>((a[x] + b[x]) >> 1);
    } else {
      const BYTE* const taps[6] = {row(e - 2), row(e - 1), row(e), row(e + 1), row(e + 2), row(e + 3)};
      for (std::size_t x = 0; x < rowBytes; ++x) out[x] = filter(taps, x);
    }
  }
  return true;
}

}  // namespace

bool DoubleFieldLinesFloat(const FieldPicture& field, std::span<BYTE> output, std::size_t width,
                           std::size_t outputRows) {
  return doubleField(field, output, width, outputRows, floatTaps);
}

bool DoubleFieldLinesInteger(const FieldPicture& field, std::span<BYTE> output, std::size_t width,
                             std::size_t outputRows) {
  return doubleField(field, output, width, outputRows, integerTaps);
}

}  // namespace tavix::stream
