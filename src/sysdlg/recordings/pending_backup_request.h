#pragma once

#include "platform/types.h"

namespace tavix::sysdlg {

// A recording picked in the record list, waiting for the Network Backup page to take it over.
// Used on the GUI thread only; every opening of the sheet clears it.
struct PendingBackupRequest {
  BYTE bValid = 0;
  BYTE byKind = 0;  // 0 alarm or timer, 1 motion, 3 manual, 15 system
  BYTE byYear = 0;  // year minus 2000
  BYTE byMonth = 0;
  BYTE byDay = 0;
  BYTE byHour = 0;
  BYTE byMinute = 0;
  BYTE bySecond = 0;
  BYTE byHddIndex = 0;
  BYTE byChannel = 0;  // 1-16 for alarm and motion recordings, else 0 (every channel)
};

extern PendingBackupRequest g_PendingBackupRequest;

}  // namespace tavix::sysdlg
