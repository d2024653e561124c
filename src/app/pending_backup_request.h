#pragma once

#include "net/search_list_reply.h"
#include "platform/types.h"

namespace tavix::app {

// A recording picked in the record list, waiting for the network-backup page.
struct PendingBackupRequest {
  BYTE bValid = 0;
  BYTE byKind = 0;  // 0 alarm, 1 motion, 3 manual, 15 system; 0 for timer recordings
  BYTE byYear = 0;  // minus 2000
  BYTE byMonth = 0;
  BYTE byDay = 0;
  BYTE byHour = 0;
  BYTE byMinute = 0;
  BYTE bySecond = 0;
  BYTE byHddIndex = 0;  // list index of the disk
  BYTE byChannel = 0;   // 1-16 for alarm and motion recordings, 0 (all) otherwise
};

// The request a pick of `record` from the disk at list index `hddIndex` makes.
PendingBackupRequest PickRecording(const tavix::net::SearchListRecord& record, BYTE hddIndex);

}  // namespace tavix::app

// Written and read on the GUI thread only: the record list fills it, the backup page
// takes it over on its next activation, the system dialog clears it when built.
extern tavix::app::PendingBackupRequest g_PendingBackupRequest;
