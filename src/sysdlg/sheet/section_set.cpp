/*
 * Reads and writes the sheet's configuration fields in the kernel object's raw section bytes. The
 * constructor fixes the device, from the product id and firmware version, and the PPPOE layout
 * flag. Each field accessor finds the field's descriptor for that device, picks its section's
 * bytes and hands both to the sections library.
 */
#include "sysdlg/sheet/section_set.h"

#include "app/kernel_object.h"
#include "app/system_config_requests.h"
#include "sections/field_table.h"
#include "sections/section_fields.h"

namespace ts = tavix::sections;

namespace tavix::sysdlg {

SectionSet::SectionSet(KernelObject& app)
    : app_(app),
      device_(ts::SectionDevice::For(app.str_ProductID.get(), app.str_FWVersion.get())),
      pppoeOld_(tavix::app::SysCfgLayoutOf(app).pppoeOld) {}

std::span<BYTE> SectionSet::bytes(ts::SectionId id) const {
  // The image-size block is the object's own field, not a place in the system configuration
  // layout.
  if (id == ts::SectionId::ImageSize) return app_.cfg_ImageSize;
  return tavix::app::SysCfgSectionPlace(app_, static_cast<BYTE>(id), pppoeOld_);
}

std::span<BYTE> SectionSet::sectionOf(ts::FieldId id) const {
  const ts::FieldDescriptor* field = ts::FindField(id, device_);
  // A field this device lacks yields an empty span, which is passed on as is.
  return field ? bytes(field->section) : std::span<BYTE>{};
}

std::optional<std::int64_t> SectionSet::number(ts::FieldId id, int index) const {
  return ts::ReadNumber(sectionOf(id), id, device_, index);
}

bool SectionSet::setNumber(ts::FieldId id, std::int64_t value, int index) {
  return ts::WriteNumber(sectionOf(id), id, device_, value, index);
}

std::optional<std::string> SectionSet::text(ts::FieldId id, int index) const {
  return ts::ReadText(sectionOf(id), id, device_, index);
}

bool SectionSet::setText(ts::FieldId id, std::string_view value, int index) {
  return ts::WriteText(sectionOf(id), id, device_, value, index);
}

bool SectionSet::copyText(ts::FieldId id, std::span<const BYTE> source, int from, int to) {
  return ts::CopyTextElement(sectionOf(id), source, id, device_, from, to);
}

}  // namespace tavix::sysdlg
