/*
 * Converts between unsigned 32-bit values and byte spans in either byte order, and between strings
 * and zero-padded fixed-size text fields.
 */
#include "sections/section_bytes.h"

#include <algorithm>

namespace tavix::sections {

std::uint32_t LoadLittleEndian(std::span<const BYTE> bytes) {
  std::uint32_t value = 0;
  // Walks from the last byte down so that byte 0 ends up lowest: bytes {0x34, 0x12} give 0x1234.
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

void StoreLittleEndian(std::span<BYTE> bytes, std::uint32_t value) {
  for (auto& b : bytes) {
    // Stores the lowest byte first; bits beyond the span's length are dropped.
    b = static_cast<BYTE>(value & 0xFF);
    value >>= 8;
  }
}

std::uint32_t LoadBigEndian(std::span<const BYTE> bytes) {
  std::uint32_t value = 0;
  for (BYTE b : bytes) value = value << 8 | b;
  return value;
}

void StoreBigEndian(std::span<BYTE> bytes, std::uint32_t value) {
  // Fills from the last byte back, so byte 0 holds the most significant of the stored bytes.
  for (std::size_t i = bytes.size(); i-- > 0;) {
    bytes[i] = static_cast<BYTE>(value & 0xFF);
    value >>= 8;
  }
}

std::string LoadText(std::span<const BYTE> field) {
  const auto end = std::find(field.begin(), field.end(), BYTE{0});
  return std::string(field.begin(), end);
}

void StoreText(std::span<BYTE> field, std::string_view text) {
  // Clearing first leaves the text zero-terminated whenever it is shorter than the field.
  std::fill(field.begin(), field.end(), BYTE{0});
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

}  // namespace tavix::sections
