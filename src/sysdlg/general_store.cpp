/*
 * Carries the General page's edits into the app and the device's sections. The record holds the
 * turbo step for the local settings. StoreGeneral writes the title and the two RS-485 names into
 * the section set, and sends each section only when its setText calls returned true.
 */
#include "app/kernel_object.h"
#include "sections/field_descriptor.h"
#include "sections/section_id.h"
#include "sysdlg/general_record.h"
#include "sysdlg/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

GeneralRecord::GeneralRecord(const KernelObject& app) : turboStep(app.b_TurboRepeatStep) {}

void GeneralRecord::applyLocalSettings(KernelObject& app) const { app.b_TurboRepeatStep = turboStep; }

int StoreGeneral(GeneralRecord& record, StoreContext& context) {
  SectionSet& sections = context.sections;
  bool system = false;
  if (record.titleEdited && record.title != record.loadedTitle) {
    system = sections.setText(SystemTitle, record.title);
    if (system) context.app.str_DeviceTitle = record.title;
  }
  bool rs485 = false;
  const bool namesChanged =
      record.channel1Name != record.loadedChannel1Name || record.channel2Name != record.loadedChannel2Name;
  if (record.namesEdited && namesChanged) {
    // Both names are cleared first, and only these clears decide whether Rs485 is sent; a name of
    // four or more characters then stays empty, e.g. "ABCD" is cleared and not written back.
    rs485 = sections.setText(Rs485Channel1Name, "");
    rs485 |= sections.setText(Rs485Channel2Name, "");
    if (record.channel1Name.size() < 4) sections.setText(Rs485Channel1Name, record.channel1Name);
    if (record.channel2Name.size() < 4) sections.setText(Rs485Channel2Name, record.channel2Name);
  }
  if (system) context.device.SendSection(ts::SectionId::System);
  if (rs485) context.device.SendSection(ts::SectionId::Rs485);
  return 0;
}

}  // namespace tavix::sysdlg
