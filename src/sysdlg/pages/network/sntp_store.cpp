/*
 * Writes the SNTP page's changes into the SNTP section and sends that section once. The server,
 * zone and correction mode are each compared with the snapshot. A server text the field refuses
 * stops the store before any send, and a failed send shows message 4012. The result is always 0.
 */
#include "sysdlg/pages/network/sntp_page.h"

#include <string>

#include "sections/field_descriptor.h"
#include "sections/zone_table.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

int StoreSntp(SntpRecord& record, StoreContext& context) {
  const ConfigSnapshot& snapshot = context.snapshot;
  SectionSet& sections = context.sections;
  bool changed = false;
  if (record.noServer != snapshot.noServer || record.server != snapshot.sntpServer) {
    // One write, checked: the device's server is never cleared for a text the field refuses.
    if (!sections.setText(SntpServer, record.noServer ? std::string() : record.server)) {
      context.device.ShowText(TooLongText("SNTP Server"));
      return 0;
    }
    changed = true;
  }
  // The zone is written into the section's raw bytes using the device's layout, and the result
  // joins changed.
  if (record.zoneIndex != snapshot.zoneIndex)
    changed |= ts::WriteZone(sections.bytes(ts::SectionId::Sntp), sections.device(), record.zoneIndex);
  if (record.mode != snapshot.sntpMode) changed |= sections.setNumber(SntpCorrectionMode, record.mode);
  if (changed && !context.device.SendSection(ts::SectionId::Sntp)) context.device.ShowMessage(4012);
  return 0;
}

}  // namespace tavix::sysdlg
