#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/types.h"

// trace.log: a small rolling log in the program folder. Each entry is the caller's text
// and CR LF, nothing else. Lines are counted in chunks of at most 99 characters (a long
// line counts as several); when the count equals the limit, the oldest chunk goes.
// Callers never pass a password or a session identifier: the file is plain text.

// The file's path; empty before InitTraceLog and after CloseTraceLog, when entries are
// dropped.
extern std::string g_lpszTraceLogPath;
// Serialises every writer and guards the path.
extern std::mutex g_TraceLogLock;
// The line limit: 30 until InitTraceLog sets it.
extern std::atomic<DWORD> g_dwTraceLogMaxLines;

namespace tavix::settings {

// The longest chunk the line count reads at a time.
inline constexpr std::size_t kTraceLogChunkChars = 99;

}  // namespace tavix::settings

// Sets the limit and the path: `programFolder` (ending in '/') followed by "trace.log".
void InitTraceLog(int maxLines, const std::string& programFolder);

// Appends one entry; any thread may call it. An entry that cannot be written is dropped.
void WriteTraceLog(std::string_view text);

// Forgets the path; later entries are dropped.
void CloseTraceLog();
