/*
 * Brings the SNTP section in line with the snapshot, after first making the page's values the
 * snapshot's when the page exists. Mode, server and zone are each compared with what the section
 * currently holds, not with an earlier snapshot. The section is sent only when at least one write
 * reported a change.
 */
#include "sections/field_descriptor.h"
#include "sections/zone_table.h"
#include "sysdlg/pages/network/sntp_record.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {

void SyncSntpSection(const SntpRecord* shown, ConfigSnapshot& snapshot, SectionSet& sections, SheetDevice& device) {
  if (shown) {
    snapshot.sntpMode = shown->mode;
    snapshot.zoneIndex = shown->zoneIndex;
    snapshot.noServer = shown->noServer;
    snapshot.sntpServer = shown->server;
  }
  bool changed = false;
  // A missing mode reads as 0, so with a snapshot mode of 0 nothing is written.
  if (sections.number(SntpCorrectionMode).value_or(0) != snapshot.sntpMode)
    changed |= sections.setNumber(SntpCorrectionMode, snapshot.sntpMode);
  const std::string stored = sections.text(SntpServer).value_or("");
  if (snapshot.noServer) {
    // With no server, only a non-empty stored server is cleared.
    if (!stored.empty()) changed |= sections.setText(SntpServer, "");
  } else if (stored != snapshot.sntpServer) {
    // The whole texts are compared: a server that extends the stored one is a change too.
    changed |= sections.setText(SntpServer, snapshot.sntpServer);
  }
  // A missing zone index reads as -1, so any snapshot index other than -1 forces a write.
  if (sections.number(SntpZoneIndex).value_or(-1) != snapshot.zoneIndex)
    changed |= ts::WriteZone(sections.bytes(ts::SectionId::Sntp), sections.device(), snapshot.zoneIndex);
  if (changed) device.SendSection(ts::SectionId::Sntp);
}

}  // namespace tavix::sysdlg
