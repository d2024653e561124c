#pragma once

#include <span>

#include "platform/types.h"
#include "sections/section_device.h"

// The local image-size block: the picture size as classes and codes.
namespace tavix::sections {

// Writes the width and height classes, their codes and the 176-width mark for a picture size the
// block can describe (widths 720, 704, 640, 352, 320, 176; heights 576, 480, 288, 240, 144, 112).
// False, changing nothing, for any other size.
bool WriteImageSize(std::span<BYTE> block, const SectionDevice& device, int width, int height);
// The width half (class, code, 176-width mark) or the height half (class, code) alone.
bool WriteImageWidth(std::span<BYTE> block, const SectionDevice& device, int width);
bool WriteImageHeight(std::span<BYTE> block, const SectionDevice& device, int height);

}  // namespace tavix::sections
