#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gui/modal_runner.h"

class CCDWriter;
class CIniSettings;

namespace tavix::sysdlg {

// The network backup's disc-writing set-up, on the GUI thread before the download: starts the
// writer on the backup file (4119 when it cannot), then runs "Write CD Setting" and the disc check
// until the check passes or the operator cancels. The writer's start and the check run on a worker
// behind a local event loop that takes no input. True when the backup is to be burned, with the
// writer holding the drive, the name on the disc and Close Disc; false drops disc writing for this
// backup.
// The dialog runs through `runModal` (the sheet's, so it closes with the sheet).
bool SetUpDiscWriting(CCDWriter& writer, CIniSettings& settings, const std::string& backupPath,
                      std::uint64_t backupBytes, const std::function<int(QDialog&)>& runModal = gui::runModal);

}  // namespace tavix::sysdlg
