#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/types.h"

// trace.log: a small rolling log in the program folder. Each entry is the caller's text
// and CR LF, nothing else. Lines are counted in chunks of at most 99 characters (a long
// line counts as several); once the count reaches the limit, the oldest chunks go.
// Callers never pass a password or a session identifier: the file is plain text.

// The file's path; empty before InitTraceLog and after CloseTraceLog, when entries are
// dropped.
extern std::string g_lpszTraceLogPath;
// Guards the path. Never held across a wait for another copy of the program.
extern std::mutex g_TraceLogLock;
// The line limit: 30 until InitTraceLog sets it.
extern std::atomic<DWORD> g_dwTraceLogMaxLines;

// Sets the limit and the path: `programFolder` (ending in '/') followed by "trace.log".
void InitTraceLog(int maxLines, const std::string& programFolder);

// Appends one entry; any thread may call it, and it returns at once even while another copy of
// the program holds the file: the entry then waits for the log's own writer. An entry that cannot
// be written in time is dropped, and the next one written follows a line that counts them.
void WriteTraceLog(std::string_view text);

// Waits until the entries waiting for the file are written, at most `ms` on the program's clock,
// and drops those still waiting then: false when some were.
bool FlushTraceLog(std::uint32_t ms);

// Gives the waiting entries at most half a second, then tries the log once more, without waiting,
// to say how many entries were dropped since the last one written; then forgets the path. Later
// entries are dropped.
void CloseTraceLog();
