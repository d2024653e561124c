#pragma once

#include <memory>
#include <string>

#include "app/backup_file_append.h"

namespace tavix::app {

// Backup paths are never cut: a longer one is refused.
inline constexpr std::size_t kBackupPathMax = 1023;

// The first of "<folder>/CH<cc>_0001.dvr" ... "_9999.dvr" with no entry of any kind
// (file, unreadable file, folder, link), else "<folder>/CH<cc>_Temp.dvr".
std::string MakeBackupFileName(const std::string& folder, int channel);

// Creates the backup file exclusively, never over an existing entry: when `proposed`
// was taken meanwhile, the next free name of the folder and channel is created instead.
// The file made, open for the download to write through, or null when no file could be made
// (the "_Temp" name taken, a path over 1023 characters, or the folder not writable); then
// `error`, when given, gets the system's reason (an errno value: EEXIST when every name is taken,
// ENAMETOOLONG for a long path).
std::shared_ptr<BackupFile> CreateBackupFile(const std::string& proposed, const std::string& folder, int channel,
                                             int* error = nullptr);

}  // namespace tavix::app
