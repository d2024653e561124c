#include "app/record_status.h"

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "platform/window_messages.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

std::string RecordServerName() { return g_lpApp->CSettingINI.m_strServerName.get(); }
std::string RecordUserName() { return g_lpApp->CSettingINI.m_strUserName.get(); }

void ReportRecordWriteFailure(BYTE kind, std::string_view path) {
  WriteTraceLog("Write record file failed: " + std::string(path));
  if (MainWindowPort* window = g_lpApp->lp_MainDialog)
    window->SetStatusText(std::string(tavix::res::LoadStringText(RECORD_WRITE_FAILED_TEXT_ID)));
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_RECORD_FAILED, RECORD_WRITE_FAILED_TEXT_ID, kind);
}
