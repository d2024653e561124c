/*
 * Byte helpers for the stream code: big-endian stores and a 32-bit byte swap, a frame-size patch
 * in a JPEG header, a one's-complement checksum, a clamp to 255 and an empty wave-output callback.
 * The helpers share no state and may be called in any order.
 */
#include "stream/media_utilities.h"

#include <algorithm>

namespace tavix::stream {

namespace {

constexpr std::size_t kJpegSearchLength = 100;
// From the marker's first byte: FF C0, length (2), precision (1), height (2), width (2).
constexpr std::size_t kHeightOffset = 5;
constexpr std::size_t kWidthOffset = 7;

void storeBigEndian16(BYTE* out, WORD value) {
  out[0] = static_cast<BYTE>(value >> 8);
  out[1] = static_cast<BYTE>(value);
}

}  // namespace

void StoreBigEndian32(BYTE* out, DWORD value) {
  if (out == nullptr) return;
  out[0] = static_cast<BYTE>(value >> 24);
  out[1] = static_cast<BYTE>(value >> 16);
  out[2] = static_cast<BYTE>(value >> 8);
  out[3] = static_cast<BYTE>(value);
}

void SwapBytes32(DWORD* value) {
  if (value == nullptr) return;
  const DWORD v = *value;
  *value = (v >> 24) | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | (v << 24);
}

int PatchJpegFrameSize(std::span<BYTE> picture, WORD width, WORD height) {
  const std::size_t searched = std::min(picture.size(), kJpegSearchLength);
  // The marker can start at byte 98 at most, since both of its bytes must lie in the first 100.
  // The fields after it only need to fit in the whole picture.
  for (std::size_t i = 0; i + 1 < searched; ++i) {
    if (picture[i] != 0xFF || picture[i + 1] != 0xC0) continue;
    // If the width field of the first marker found would run past the end, the search ends with 0
    // and no later marker is tried.
    if (i + kWidthOffset + 2 > picture.size()) return 0;
    storeBigEndian16(&picture[i + kHeightOffset], height);
    storeBigEndian16(&picture[i + kWidthOffset], width);
    return 1;
  }
  return 0;
}

WORD InternetChecksum(std::span<const BYTE> bytes) {
  // 64 bits, so that no buffer size can carry out of the sum before the fold.
  std::uint64_t sum = 0;
  std::size_t i = 0;
  // Bytes pair up most significant first, so {0x12, 0x34} adds 0x1234.
  for (; i + 1 < bytes.size(); i += 2) sum += static_cast<std::uint64_t>(bytes[i] << 8 | bytes[i + 1]);
  // An odd last byte counts as the high byte of a pair whose low byte is zero.
  if (i < bytes.size()) sum += static_cast<std::uint64_t>(bytes[i] << 8);
  while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  const auto checksum = static_cast<WORD>(~sum);
  // For example, a complemented sum of 0x1234 comes back as 0x3412.
  return static_cast<WORD>(checksum >> 8 | checksum << 8);
}

WORD SaturateToByte(WORD value) { return value > 255 ? 255 : value; }

void WaveOutCallback(void*, std::uint32_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) {}

}  // namespace tavix::stream
