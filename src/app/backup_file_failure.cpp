/*
 * Turns the errno of a failed backup file into the text shown to the user and into a trace.log
 * line that names the path as given.
 */
#include "app/backup_file_failure.h"

#include <cerrno>

#include "net/recorder_page_rules.h"
#include "platform/error_text.h"
#include "settings/trace_log.h"

namespace tavix::app {

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

unsigned BackupFileFailureText(int error) {
  // Any other value, 0 included, picks the invalid-path text.
  return IsDiskFull(error) ? BACKUP_DISK_FULL_TEXT_ID : tavix::net::BACKUP_PATH_INVALID_TEXT_ID;
}

void TraceBackupFileFailure(std::string_view what, const std::string& path, int error) {
  WriteTraceLog("Backup file could not be " + std::string(what) + ": " + path + ": " +
                tavix::platform::errorText(error));
}

}  // namespace tavix::app
