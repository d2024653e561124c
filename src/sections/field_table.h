#pragma once

#include <span>

#include "sections/field_spec.h"

namespace tavix::sections {

// The field rows of every section, in section order, each section's rows in offset order.
extern const std::span<const FieldSpec> kFieldTable;

// The row of the field that applies to the device, or null when the device's bytes hold no such field.
const FieldSpec* FindField(FieldId id, const SectionDevice& device);

}  // namespace tavix::sections
