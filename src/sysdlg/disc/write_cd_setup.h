#pragma once

#include <cstdint>
#include <string>

#include "sysdlg/sheet/page_contract.h"

class CCDWriter;
class CIniSettings;

namespace tavix::sysdlg {

// The network backup's disc-writing set-up, on the GUI thread before the download: starts the
// writer on the backup file (4119 when it cannot), then runs "Write CD Setting" and the disc check
// until the check passes or the operator cancels. The writer's start and the check are waits of the
// sheet (`device`'s local work: the windows keep painting, the user cannot act), its box goes over
// the sheet and the dialog runs as the sheet's nested dialog, so all of it ends with the sheet. True
// when the backup is to be burned, with the writer holding the drive, the name on the disc and Close
// Disc; false drops disc writing for this backup, and is all that comes once the sheet has ended.
bool SetUpDiscWriting(CCDWriter& writer, CIniSettings& settings, const std::string& backupPath,
                      std::uint64_t backupBytes, SheetDevice& device, SheetControl& sheet);

}  // namespace tavix::sysdlg
