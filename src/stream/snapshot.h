#pragma once

#include <string>

#include "platform/types.h"

namespace tavix::stream {

// "YYMMDDTHHMMSS" of the given local time, e.g. 070315T142501.
std::string SnapshotBaseName(const SYSTEMTIME& localTime);

// SaveSnapshot at a given local time.
int SaveSnapshotAt(std::string& folder, const BYTE* picture, int width, int height, int jpeg, const SYSTEMTIME& localTime);

}  // namespace tavix::stream

// Writes a bottom-up blue-green-red picture (rows of width x 3 bytes) into `folder` as
// a JPEG (`jpeg` 1) or a 24-bit bitmap (0), named after the PC's local time. A '/' is
// appended to `folder` when it lacks one. An existing file is never replaced: a name
// already taken gets "_1", "_2", ... before its extension. 1 when the file was written;
// a snapshot that could not be written is noted in trace.log with its path and the reason.
int SaveSnapshot(std::string& folder, const BYTE* picture, int width, int height, int jpeg);
