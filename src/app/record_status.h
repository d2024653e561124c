#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "platform/window_message_ids.h"

namespace tavix::app {

// WM_RECORD_FAILED is posted to the main window when a recording stopped because its
// file could not be written, or an alarm recording could not make its file, so the window
// can show its record button as not recording and keep the text a while: wParam is the
// string id of the text already put on the status line (RECORD_WRITE_FAILED_TEXT_ID or
// RECORD_CREATE_FAILED_TEXT_ID), lParam the recording kind (0 manual, 1 alarm).
constexpr unsigned RECORD_WRITE_FAILED_TEXT_ID = 4120;
constexpr unsigned RECORD_CREATE_FAILED_TEXT_ID = 4018;

// What the recorders read of the settings: the device address text and the user name.
std::string RecordServerName();
std::string RecordUserName();

// Reports a recording stopped by a failed write: a trace.log line naming the file and the
// system's reason (errno `error`, none when 0), the status-line text and the message to
// the main window.
void ReportRecordWriteFailure(BYTE kind, std::string_view path, int error);

// Notes in trace.log a record file that could not be made: the name and the system's
// reason (errno `error`).
void TraceRecordCreateFailure(std::string_view path, int error);

// Reports a recording whose file could not be made: the trace.log line, the status-line
// text and the message to the main window.
void ReportRecordCreateFailure(BYTE kind, std::string_view path, int error);

}  // namespace tavix::app
