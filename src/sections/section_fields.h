#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "sections/field_descriptor.h"

// Typed reading and writing of a section's fields. `section` is the whole section, exactly its size;
// `index` picks the element of an indexed field. A field the device's bytes do not hold, a wrong
// section size, an index outside the field, the wrong kind of value, or a value the field cannot
// take: readers give nothing and writers change nothing and return false. Writers touch only the
// field's bytes.
namespace tavix::sections {

// Numbers, addresses (byte 0 most significant), flags (0 or 1; writing any non-zero value stores 1)
// and coded fields (the list position; a stored code outside the list reads as the list's fallback,
// a position outside it writes the first code).
std::optional<std::int64_t> ReadNumber(std::span<const BYTE> section, FieldId id, const SectionDevice& device,
                                       int index = 0);
bool WriteNumber(std::span<BYTE> section, FieldId id, const SectionDevice& device, std::int64_t value,
                 int index = 0);

// The stored code of a coded field, as received.
std::optional<std::uint32_t> ReadCode(std::span<const BYTE> section, FieldId id, const SectionDevice& device,
                                      int index = 0);

// Texts: a reader takes at most the field's size; a writer refuses texts longer than the field's
// limit or holding a zero byte, clears the whole field and copies the text.
std::optional<std::string> ReadText(std::span<const BYTE> section, FieldId id, const SectionDevice& device,
                                    int index = 0);
bool WriteText(std::span<BYTE> section, FieldId id, const SectionDevice& device, std::string_view text,
               int index = 0);
// Every byte of element `from` of a text field in `source` (a copy of the same section) into element
// `to` of `section`, whatever the bytes hold: a text the user left alone goes back as it came, even
// to another element.
bool CopyTextElement(std::span<BYTE> section, std::span<const BYTE> source, FieldId id, const SectionDevice& device,
                     int from, int to);

}  // namespace tavix::sections
