/*
 * Holds the record server and user names as shared text that any thread can read or replace. It
 * also reports a failed record-file write in two ways: a line to the diagnostic trace, and a
 * WM_RECORD_FAILED message posted to the main dialog that carries the text id and the failure
 * kind.
 */
#include "stream/record_status.h"

#include "app/kernel_object.h"
#include "platform/shared_text.h"
#include "platform/thread.h"
#include "platform/window_messages.h"

namespace {

// The settings object's defaults until the program's settings are read.
tavix::platform::SharedText g_RecordServerName{"192.168.1.10"};
tavix::platform::SharedText g_RecordUserName{"mopel"};

void TraceRecordLine(const std::string& line) { tavix::platform::reportDiagnostic(line); }

}  // namespace

std::string RecordServerName() { return g_RecordServerName.get(); }
std::string RecordUserName() { return g_RecordUserName.get(); }

// The two names are set one after the other, so a reader between the calls can see the new server
// name with the old user name.
void SetRecordIdentity(std::string_view serverName, std::string_view userName) {
  g_RecordServerName.set(serverName);
  g_RecordUserName.set(userName);
}

void ReportRecordWriteFailure(BYTE kind, std::string_view path) {
  TraceRecordLine("Write record file failed: " + std::string(path));
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_RECORD_FAILED, RECORD_WRITE_FAILED_TEXT_ID, kind);
}
