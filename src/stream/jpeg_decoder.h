#pragma once

#include <cstddef>

#include "platform/types.h"
#include "stream/stream_buffers.h"

// 1 when the bytes begin FF D8 FF DB (a JPEG that starts with its quantisation tables),
// else 0; fewer than four bytes are never a frame.
int IsJpegFrame(const BYTE* data, std::size_t length);

// Decodes a JPEG into `picture` as 24-bit blue-green-red pixels, rows of exactly
// width x 3 bytes, the bottom row first. Width and height are stored as soon as the
// header is read. 1 on success; 0 for a corrupt or cut-off JPEG, a progressive or
// many-scan JPEG (refused before its decode), or a picture larger than `capacity` bytes.
int DecodeJpegToDib(const BYTE* jpeg, DWORD length, BYTE* picture, std::size_t capacity, WORD* width, WORD* height);

namespace tavix::stream {

// Decodes a JPEG of exactly `width` x `height` pixels into `picture`, laid out as above.
// 1 on success; 0 for a failed decode, another size, or a picture above `capacity`.
int DecodeJpegInPlace(const BYTE* jpeg, DWORD length, BYTE* picture, std::size_t capacity, WORD width, WORD height);

}  // namespace tavix::stream
