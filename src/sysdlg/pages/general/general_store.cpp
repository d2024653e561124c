/*
 * Reads and writes the General page's values. The record takes the program's turbo step when it is
 * built, and applyLocalSettings copies it back. StoreGeneral puts each edited text that differs
 * from what was loaded into the section set, then sends only the sections it wrote. A text the
 * section set refuses shows a too-long message naming the field and ends the sender before
 * anything is sent.
 */
#include <string>
#include <tuple>

#include "app/kernel_object.h"
#include "sections/field_descriptor.h"
#include "sections/section_id.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/pages/general/general_record.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

GeneralRecord::GeneralRecord(const KernelObject& app) : turboStep(app.b_TurboRepeatStep) {}

void GeneralRecord::applyLocalSettings(KernelObject& app) const { app.b_TurboRepeatStep = turboStep; }

// Every text is set before any section is sent. A channel name that is refused therefore stops
// both sends, even when the title was already accepted. This function returns 0 on every path.
int StoreGeneral(GeneralRecord& record, StoreContext& context) {
  SectionSet& sections = context.sections;
  bool system = false;
  if (record.titleEdited && record.title != record.loadedTitle) {
    if (!sections.setText(SystemTitle, record.title)) {
      context.device.ShowText(TooLongText("Title"));
      return 0;
    }
    system = true;
  }
  bool rs485 = false;
  // The tuples hold references to the record's strings, not copies. The array only lives for the
  // loop below.
  const std::tuple<bool, const std::string&, const std::string&, ts::FieldId, const char*> names[] = {
      {record.channel1Edited, record.channel1Name, record.loadedChannel1Name, Rs485Channel1Name, "CH1 Name"},
      {record.channel2Edited, record.channel2Name, record.loadedChannel2Name, Rs485Channel2Name, "CH2 Name"}};
  for (const auto& [edited, name, loaded, field, label] : names) {
    if (!edited || name == loaded) continue;
    if (!sections.setText(field, name)) {
      context.device.ShowText(TooLongText(label));
      return 0;
    }
    rs485 = true;
  }
  // The program's device title changes only after both channel names were accepted. A refused
  // channel name leaves it as it was, even though the title is already in the section set.
  if (system) context.app.str_DeviceTitle = record.title;
  if (system) context.device.SendSection(ts::SectionId::System);
  if (rs485) context.device.SendSection(ts::SectionId::Rs485);
  return 0;
}

}  // namespace tavix::sysdlg
