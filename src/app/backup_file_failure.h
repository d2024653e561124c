#pragma once

#include <string>
#include <string_view>

namespace tavix::app {

// Our text for a backup whose file the disk, or the user's quota, has no room for.
inline constexpr unsigned BACKUP_DISK_FULL_TEXT_ID = 4140;

// True for the system's reasons that mean no room is left for the file: the disk's (ENOSPC), the
// user's quota (EDQUOT), or the process's file-size limit (EFBIG, its signal being ignored).
bool IsDiskFull(int error);

// The text that tells the user why the backup file failed: the full disk, else the path.
unsigned BackupFileFailureText(int error);

// Notes in trace.log that the backup file at `path` could not be `what` ("created", "written"),
// with the system's reason for `error` (an errno value).
void TraceBackupFileFailure(std::string_view what, const std::string& path, int error);

}  // namespace tavix::app
