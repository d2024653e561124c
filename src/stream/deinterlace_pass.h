#pragma once

#include <cstddef>
#include <span>

#include "platform/types.h"

namespace tavix::stream {

// Smooths combing in a picture of 16-bit pixels: on every odd row that lies between two
// even rows, a pixel that stands out from the pixels above and below (judged on their
// low bytes) becomes their byte-wise average. `stride` counts pixels. Returns false,
// changing nothing, when `pixels` is too small for the sizes.
bool DeinterlaceOddRows(std::span<WORD> pixels, std::size_t width, std::size_t height, std::size_t stride);

}  // namespace tavix::stream
