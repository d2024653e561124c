#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace tavix::stream {

// Writes `value` as 4 bytes, most significant first; nothing for a null pointer.
void StoreBigEndian32(BYTE* out, DWORD value);

// Reverses the 4 bytes of `*value`; nothing for a null pointer.
void SwapBytes32(DWORD* value);

// Writes height and width (big-endian) into the baseline frame header (FF C0) found in
// the first 100 bytes of `picture`; 1 when found and patched, else 0.
int PatchJpegFrameSize(std::span<BYTE> picture, WORD width, WORD height);

// The RFC 1071 checksum of `bytes`, returned with its two bytes swapped.
WORD InternetChecksum(std::span<const BYTE> bytes);

// 255 for a value above 255, else the value.
WORD SaturateToByte(WORD value);

// Wave-output notices (buffer done and the others) need no action.
void WaveOutCallback(void* device, std::uint32_t message, std::uintptr_t instance, std::uintptr_t param1,
                     std::uintptr_t param2);

}  // namespace tavix::stream
