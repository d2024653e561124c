#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

class SectionSet;
struct ConfigSnapshot;

// The Server Time Config page's values: time-correction mode, zone position, whether no server is
// used, and the server's name.
struct SntpRecord : PageRecord {
  BYTE mode = 0;
  std::int32_t zoneIndex = 0;
  BYTE noServer = 0;
  std::string server;
};

// Before the page asks the device to synchronise its clock: the page's values (when its window
// exists) become the snapshot's, "SNTP" is brought in line with them and sent when it changed; the
// send's result is not checked.
void SyncSntpSection(const SntpRecord* shown, ConfigSnapshot& snapshot, SectionSet& sections, SheetDevice& device);

}  // namespace tavix::sysdlg
