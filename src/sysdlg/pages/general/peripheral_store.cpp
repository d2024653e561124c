/*
 * Compares each of the two devices' bus ID, model and baud position with the snapshot. It writes
 * only the differing fields into "PERI" and sends the section once.
 */
#include "app/device_identity.h"
#include "sections/field_descriptor.h"
#include "sysdlg/pages/general/peripheral_record.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"

using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StorePeripheral(PeripheralRecord& record, StoreContext& context) {
  // The mark is cleared first, so a run that writes nothing leaves it false. Once set, it stays
  // true even if the send then fails.
  context.marks.peripheralChanged = false;
  SectionSet& sections = context.sections;
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    const PeripheralRecord::Device& device = record.devices[static_cast<std::size_t>(i)];
    const PeripheralSnapshot& was = context.snapshot.peripherals[static_cast<std::size_t>(i)];
    // changed becomes true only when some setNumber call returns true.
    if (device.busId != was.busId) changed |= sections.setNumber(PeriBusId, device.busId, i);
    if (device.modelIndex != was.modelIndex)
      changed |= sections.setNumber(PeriModel, IndexToCode(static_cast<BYTE>(device.modelIndex)), i);
    // A position outside the list is stored as 2400, the list's first rate.
    if (device.baudIndex != was.baudIndex)
      changed |= sections.setNumber(PeriBaudRate, device.baudIndex >= 0 && device.baudIndex <= 6 ? device.baudIndex : 0, i);
  }
  // When nothing was written, nothing is sent and the result is success (1).
  if (!changed) return 1;
  context.marks.peripheralChanged = true;
  if (context.device.SendSection(tavix::sections::SectionId::Peri)) return 1;
  context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
