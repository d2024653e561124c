#pragma once

#include <string>

#include "app/kernel_object.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Network Backup page's values that outlive its window: the destination folder and the two
// switches, written back by APPLY (the folder only when one was chosen).
struct NetworkBackupRecord : PageRecord {
  explicit NetworkBackupRecord(const KernelObject& app)
      : dynamicDownload(app.CSettingINI.m_dwDynamicDownloadOption.load()),
        copyToCd(app.CSettingINI.m_dwWriteCDOption.load() != 0) {
    folder = app.CSettingINI.m_strNetworkFileDirectory.get();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  }

  void applyLocalSettings(KernelObject& app) const override {
    app.CSettingINI.m_dwDynamicDownloadOption = dynamicDownload;
    if (folderChanged) app.CSettingINI.m_strNetworkFileDirectory.set(folder);
  }

  std::string folder;
  bool folderChanged = false;
  DWORD dynamicDownload;  // as read (any non-zero value is on) until the user clicks it
  bool copyToCd;
  std::string downloadedFile;  // the file of the latest Start, for PLAY
};

}  // namespace tavix::sysdlg
