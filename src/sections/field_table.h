#pragma once

#include <span>

#include "sections/field_descriptor.h"

namespace tavix::sections {

// The field rows of every section, in section order, each section's rows in offset order.
extern const std::span<const FieldDescriptor> kFieldTable;

// The row of the field that applies to the device, or null when the device's bytes hold no such field.
const FieldDescriptor* FindField(FieldId id, const SectionDevice& device);

}  // namespace tavix::sections
