#pragma once

#include <vector>

#include "app/kernel_object.h"
#include "net/search_list_reply.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Search List page's values: the three local settings it edits, each written back by APPLY
// only when the user changed it, and the records of the last download.
struct SearchListRecord : PageRecord {
  explicit SearchListRecord(const KernelObject& app)
      : hddNumber(app.CSettingINI.m_wSearchListHdd.load()),
        listType(app.CSettingINI.m_bSearchListType.load()),
        maxNumber(app.CSettingINI.m_wSearchListMaxNumber.load()) {}

  void applyLocalSettings(KernelObject& app) const override {
    if (listTypeChanged) app.CSettingINI.m_bSearchListType = static_cast<BYTE>(listType);
    if (hddChanged) app.CSettingINI.m_wSearchListHdd = hddNumber;
    if (maxChanged) app.CSettingINI.m_wSearchListMaxNumber = static_cast<WORD>(maxNumber);
  }

  WORD hddNumber;
  int listType;
  unsigned maxNumber;
  bool hddChanged = false;
  bool listTypeChanged = false;
  bool maxChanged = false;
  std::vector<tavix::net::SearchListRecord> records;
};

}  // namespace tavix::sysdlg
