#pragma once

#include <cstddef>

#include "platform/types.h"

namespace tavix::stream {

// The devices send sequential JPEGs of one scan. A progressive picture, or one of many
// scans, can cost a hundred times its size to decode, so such a picture is refused
// before its decode.
inline constexpr int kMaxSequentialScans = 4;  // one per component at most

// False when the markers show a progressive frame or more scans than a sequential
// picture needs; anything else (a cut or damaged picture too) is left to the decoder.
bool IsSequentialJpeg(const BYTE* jpeg, std::size_t length);

}  // namespace tavix::stream
