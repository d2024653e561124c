#pragma once

#include <cstddef>
#include <span>

#include "platform/types.h"

namespace tavix::stream {

// A field of 24-bit rows and the frame built from it.
struct FieldPicture {
  std::span<const BYTE> pixels;
  std::size_t stride = 0;  // bytes from one source row to the next
  std::size_t rows = 0;
};

// Builds `outputRows` rows of `width` 24-bit pixels (rows of width × 3 bytes) in
// `output` from `field`: even rows copy the field row i/2, odd rows interpolate between
// field rows with a six-tap filter, averaging near the top and bottom edges and
// repeating the last row below it. Output rows past twice the field's rows repeat its
// last row. Returns false, writing nothing, when a buffer is too small for the sizes.
bool DoubleFieldLinesFloat(const FieldPicture& field, std::span<BYTE> output, std::size_t width,
                           std::size_t outputRows);

// The same in integer arithmetic: (64 × (r0 + r1) + 8 × (r-2 + r3) − 22 × (r-1 + r2)) / 100.
bool DoubleFieldLinesInteger(const FieldPicture& field, std::span<BYTE> output, std::size_t width,
                             std::size_t outputRows);

}  // namespace tavix::stream
