#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "sections/field_descriptor.h"
#include "sections/section_device.h"
#include "sections/section_id.h"

struct KernelObject;

namespace tavix::sysdlg {

// The configuration sections as the sheet reads and writes them: the shared state's raw bytes
// (the PPPOE layout the device uses), read and written field by field through src/sections.
class SectionSet {
 public:
  explicit SectionSet(KernelObject& app);

  const tavix::sections::SectionDevice& device() const { return device_; }
  // The whole section, the local image-size block included.
  std::span<BYTE> bytes(tavix::sections::SectionId id) const;

  // The field in the section that holds it for this device; see section_fields.h.
  std::optional<std::int64_t> number(tavix::sections::FieldId id, int index = 0) const;
  bool setNumber(tavix::sections::FieldId id, std::int64_t value, int index = 0);
  std::optional<std::string> text(tavix::sections::FieldId id, int index = 0) const;
  bool setText(tavix::sections::FieldId id, std::string_view value, int index = 0);
  // Element `from` of a text field, every byte as `source` (a copy of its section) holds it, into
  // element `to`.
  bool copyText(tavix::sections::FieldId id, std::span<const BYTE> source, int from, int to);

 private:
  std::span<BYTE> sectionOf(tavix::sections::FieldId id) const;

  KernelObject& app_;
  tavix::sections::SectionDevice device_;
  bool pppoeOld_;
};

}  // namespace tavix::sysdlg
