/*
 * Reads and writes typed field values inside a section's bytes, guided by the descriptor that
 * FindField picks for the device. Each public function looks up the descriptor and has Locate
 * check the section size, the index and the element's span. It then checks the descriptor's
 * encoding and read-only mark before decoding or encoding through the byte helpers. Coded fields
 * convert between a list position and the stored code through the descriptor's code list.
 */
#include "sections/section_fields.h"

#include <algorithm>

#include "sections/field_table.h"
#include "sections/section_bytes.h"

namespace tavix::sections {
namespace {

// The bytes of one element of the field, or nothing when the field cannot be used on these bytes.
template <typename Bytes>
std::optional<Bytes> Locate(Bytes section, const FieldDescriptor* f, int index) {
  // A null descriptor means the device's bytes do not hold the field; the exact size check also
  // keeps out a section of another kind.
  if (f == nullptr || section.size() != SectionSize(f->section) || index < 0 || index >= f->count) return {};
  const std::size_t at = f->offset + static_cast<std::size_t>(index) * f->stride;
  // Element i starts at offset + i x stride: offset 10, stride 4 and index 2 put it at 18, so a
  // 4-byte field needs at least 22 bytes.
  if (at + f->width > section.size()) return {};
  return section.subspan(at, f->width);
}

bool IsNumeric(Encoding e) { return e != Encoding::Text; }

std::int64_t SignExtend(std::uint32_t raw, std::uint8_t width) {
  // Flipping the sign bit and then subtracting it gives two's complement: with width 1, raw 0xFF
  // gives 0x7F - 0x80 = -1 and raw 0x7F gives 0xFF - 0x80 = 127.
  const std::uint32_t sign = 1u << (8 * width - 1);
  return static_cast<std::int64_t>(raw ^ sign) - static_cast<std::int64_t>(sign);
}

}  // namespace

std::optional<std::int64_t> ReadNumber(std::span<const BYTE> section, FieldId id, const SectionDevice& device,
                                       int index) {
  const FieldDescriptor* f = FindField(id, device);
  const auto bytes = Locate(section, f, index);
  if (!bytes || !IsNumeric(f->encoding)) return {};
  switch (f->encoding) {
    case Encoding::Signed: return SignExtend(LoadLittleEndian(*bytes), f->width);
    case Encoding::BigEndian:
    case Encoding::Address: return LoadBigEndian(*bytes);
    case Encoding::Code: return PositionOf(*f->codes, LoadLittleEndian(*bytes));
    // Only a stored 1 reads as set; any other byte value reads as 0.
    case Encoding::Flag: return (*bytes)[0] == 1 ? 1 : 0;
    default: return LoadLittleEndian(*bytes);
  }
}

bool WriteNumber(std::span<BYTE> section, FieldId id, const SectionDevice& device, std::int64_t value, int index) {
  const FieldDescriptor* f = FindField(id, device);
  const auto bytes = Locate(section, f, index);
  if (!bytes || !IsNumeric(f->encoding) || f->readOnly) return false;
  switch (f->encoding) {
    case Encoding::Code:
      // With outsideWritesFirst the range check is skipped, and the position goes to CodeAt
      // unchecked.
      if (!f->codes->outsideWritesFirst && (value < f->min || value > f->max)) return false;
      StoreLittleEndian(*bytes, CodeAt(*f->codes, value));
      return true;
    case Encoding::Flag: (*bytes)[0] = value != 0 ? 1 : 0; return true;
    default: break;
  }
  // Plain, signed, big-endian and address values are checked against the descriptor's range before
  // being cut to 32 bits.
  if (value < f->min || value > f->max) return false;
  const auto raw = static_cast<std::uint32_t>(value);
  if (f->encoding == Encoding::BigEndian || f->encoding == Encoding::Address) StoreBigEndian(*bytes, raw);
  else StoreLittleEndian(*bytes, raw);
  return true;
}

std::optional<std::uint32_t> ReadCode(std::span<const BYTE> section, FieldId id, const SectionDevice& device,
                                      int index) {
  const FieldDescriptor* f = FindField(id, device);
  const auto bytes = Locate(section, f, index);
  if (!bytes || f->encoding != Encoding::Code) return {};
  return LoadLittleEndian(*bytes);
}

std::optional<std::string> ReadText(std::span<const BYTE> section, FieldId id, const SectionDevice& device,
                                    int index) {
  const FieldDescriptor* f = FindField(id, device);
  const auto bytes = Locate(section, f, index);
  if (!bytes || f->encoding != Encoding::Text) return {};
  return LoadText(*bytes);
}

bool WriteText(std::span<BYTE> section, FieldId id, const SectionDevice& device, std::string_view text, int index) {
  const FieldDescriptor* f = FindField(id, device);
  const auto bytes = Locate(section, f, index);
  if (!bytes || f->encoding != Encoding::Text || f->readOnly) return false;
  // The limit is the descriptor's max, counted in bytes; an embedded zero would end the text early
  // when it is read back.
  if (static_cast<std::int64_t>(text.size()) > f->max || text.find('\0') != std::string_view::npos) return false;
  StoreText(*bytes, text);
  return true;
}

bool CopyTextElement(std::span<BYTE> section, std::span<const BYTE> source, FieldId id, const SectionDevice& device,
                     int from, int to) {
  const FieldDescriptor* f = FindField(id, device);
  const auto target = Locate(section, f, to);
  const auto bytes = Locate(source, f, from);
  if (!target || !bytes || f->encoding != Encoding::Text || f->readOnly) return false;
  // Copies the whole element, including any bytes after the terminator; both spans have the
  // descriptor's width.
  std::copy(bytes->begin(), bytes->end(), target->begin());
  return true;
}

}  // namespace tavix::sections
