#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

// Byte-level packing of section fields: explicit byte order, bounded text copies.
namespace tavix::sections {

std::uint32_t LoadLittleEndian(std::span<const BYTE> bytes);
void StoreLittleEndian(std::span<BYTE> bytes, std::uint32_t value);
std::uint32_t LoadBigEndian(std::span<const BYTE> bytes);
void StoreBigEndian(std::span<BYTE> bytes, std::uint32_t value);

// The text up to the first zero byte, at most the whole field.
std::string LoadText(std::span<const BYTE> field);
// Clears the whole field, then copies the text; the caller keeps it shorter than the field.
void StoreText(std::span<BYTE> field, std::string_view text);

}  // namespace tavix::sections
