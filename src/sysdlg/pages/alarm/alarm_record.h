#pragma once

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Alarm page's values. The device's come from "ALARM" when the page loads; the two local
// options start from the settings, so an APPLY that never showed the page writes them back as read.
struct AlarmRecord : PageRecord {
  explicit AlarmRecord(const KernelObject& app);

  int duration = -1;    // position in the family's duration list; -1 none
  int postNumber = -1;  // position in "1" to "10"; -1 when the device holds a count outside them
  BYTE method = 1;      // 0 off; 1 e-mail; 2 FTP; 3 both
  BYTE pictureSize = 3;
  BYTE sourceBits = 0;
  BYTE alarmRecord = 0;
  BYTE autoSwitch = 0;

  void applyLocalSettings(KernelObject& app) const override;
};

// The Alarm page's sender: each value that differs from the snapshot into "ALARM", which is sent
// when anything was written; 4012 when the send fails. 0.
int StoreAlarm(AlarmRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
