#pragma once

#include <cstdint>

#include "app/kernel_object.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The R.E.T.R. page's values. Remote recording starts from the local "RETR Alarm Record" flag;
// nothing writes it back.
struct RetrRecord : PageRecord {
  explicit RetrRecord(const KernelObject& app) : m_bRemoteRecord(app.CSettingINI.m_bRetrAlarmRecord.load()) {}

  std::int32_t m_nTriggerTime = -1;  // position in the hidden list 1195
  std::int32_t m_nTimeLimit = -1;    // position in list 1351
  std::int32_t m_nHour = 0;
  std::int32_t m_nMinute = 0;
  std::int32_t m_nQuality = 0;     // 0 high, 1 middle, 2 low
  std::int32_t m_nResolution = 0;  // 0 VGA, 1 QVGA
  std::int32_t m_nOnOff = 0;       // 1 on, 0 off
  std::uint32_t m_dwCheckIp = 0;   // shown in 1055 when not 0
  BYTE m_bRemoteRecord = 0;
};

}  // namespace tavix::sysdlg
