/*
 * Turns a record file that could not be written or made into a trace.log line naming the file and
 * the system's reason. For a write failure, and for a reported create failure, TellMainWindow then
 * also puts the text on the main window's status line and posts WM_RECORD_FAILED. The two name
 * readers only pass settings through.
 */
#include "app/record_status.h"

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "platform/error_text.h"
#include "platform/window_messages.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

namespace tavix::app {

namespace {

// The status text is set directly only when a main dialog object exists, but the message is posted
// whether or not lp_MainDialog is set.
void TellMainWindow(BYTE kind, unsigned textId) {
  if (MainWindowPort* window = g_lpApp->lp_MainDialog)
    window->SetStatusText(std::string(tavix::res::LoadStringText(textId)));
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_RECORD_FAILED, textId, kind);
}

}  // namespace

std::string RecordServerName() { return g_lpApp->CSettingINI.m_strServerName.get(); }
std::string RecordUserName() { return g_lpApp->CSettingINI.m_strUserName.get(); }

void ReportRecordWriteFailure(BYTE kind, std::string_view path, int error) {
  std::string line = "Write record file failed: " + std::string(path);
  // An errno of 0 leaves the reason off, so the line then ends at the path.
  if (error != 0) line += ": " + tavix::platform::errorText(error);
  WriteTraceLog(line);
  TellMainWindow(kind, RECORD_WRITE_FAILED_TEXT_ID);
}

void TraceRecordCreateFailure(std::string_view path, int error) {
  WriteTraceLog("Create record file failed: " + std::string(path) + ": " + tavix::platform::errorText(error));
}

void ReportRecordCreateFailure(BYTE kind, std::string_view path, int error) {
  TraceRecordCreateFailure(path, error);
  TellMainWindow(kind, RECORD_CREATE_FAILED_TEXT_ID);
}

}  // namespace tavix::app
