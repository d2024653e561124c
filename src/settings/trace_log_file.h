#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/types.h"

namespace tavix::settings {

enum class TraceFileWrite {
  kWritten,
  kBusy,    // another copy of the program (or another process's lease) holds the log now
  kFailed,  // the log cannot be written: the entries are lost
};

// Adds `entries` (each with its own CR LF) to the trace log at `path`, as addTraceEntries rolls it,
// under the lock every copy of the program takes on the log, in one go. It never waits for that
// lock. Whatever moment a copy is killed, the log holds whole lines: entries that need no roll are
// appended by one write, and a rolled log is written as a new file beside the one the path's links
// lead to and renamed over it. An append cut short (a file-size limit, a full disk) is taken back
// whole: kFailed.
TraceFileWrite writeTraceEntries(const std::string& path, std::span<const std::string> entries, DWORD limit);

// The steps of such a write that leave something on the disk or take the lock.
enum class TraceLogStep { kOpened, kLocked, kRead, kAppended, kRollFileMade, kRollFileWritten, kRenamed };
// Asked after each step: true ends the write there as a kill would, with its descriptors closed and
// the disk as the step left it. Tests install one; an empty one, the program's, never stops.
using TraceLogStepStop = std::function<bool(TraceLogStep step)>;
void setTraceLogStepStop(TraceLogStepStop stop);

}  // namespace tavix::settings
