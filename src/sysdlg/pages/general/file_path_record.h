#pragma once

#include <string>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The File Path page's values: this program's record and snapshot folders and its alarm sound. They
// start from the settings, so APPLY writes back what an unopened page read.
struct FilePathRecord : PageRecord {
  explicit FilePathRecord(const KernelObject& app);
  void applyLocalSettings(KernelObject& app) const override;

  std::string recordFolder;
  std::string snapshotFolder;
  std::string alarmSoundFile;
};

}  // namespace tavix::sysdlg
