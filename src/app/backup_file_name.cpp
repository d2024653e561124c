/*
 * Chooses and creates numbered backup files in a folder. MakeBackupFileName only probes names.
 * CreateBackupFile makes the file with O_EXCL, so a name that was free when probed but is taken by
 * the time the file is made is skipped, never overwritten. Both walk the numbers 1 to 9999 and
 * fall back to the Temp name.
 */
#include "app/backup_file_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tavix::app {
namespace {

std::string numberedName(const std::string& folder, int channel, int number) {
  char name[32];
  // Channel 3, number 7 gives "/CH03_0007.dvr".
  std::snprintf(name, sizeof name, "/CH%.2d_%.4d.dvr", channel, number);
  return folder + name;
}

std::string tempName(const std::string& folder, int channel) {
  char name[32];
  std::snprintf(name, sizeof name, "/CH%.2d_Temp.dvr", channel);
  return folder + name;
}

bool taken(const std::string& path) {
  std::error_code error;
  auto status = std::filesystem::symlink_status(path, error);
  // Anything but a plain "not found" counts as taken, so an unreadable entry is kept.
  return !(error == std::errc::no_such_file_or_directory || status.type() == std::filesystem::file_type::not_found);
}

// The descriptor of the file made at `path`; -1 when it is taken (`error` EEXIST) or cannot be made
// (`error` gets why).
int createNew(const std::string& path, int& error) {
  // An over-long path is refused before open, with ENAMETOOLONG.
  if (path.size() > kBackupPathMax) {
    error = ENAMETOOLONG;
    return -1;
  }
  // O_CREAT with O_EXCL fails with EEXIST on any existing entry, a symlink included, so nothing
  // already there is opened.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) error = errno;
  return fd;
}

}  // namespace

std::string MakeBackupFileName(const std::string& folder, int channel) {
  for (int i = 1; i <= 9999; ++i) {
    auto name = numberedName(folder, channel, i);
    if (!taken(name)) return name;
  }
  return tempName(folder, channel);
}

std::shared_ptr<BackupFile> CreateBackupFile(const std::string& proposed, const std::string& folder, int channel,
                                             int* error) {
  int why = 0;
  int fd = createNew(proposed, why);
  if (fd >= 0) return std::make_shared<BackupFile>(proposed, fd);
  // The numbered names are tried only while the failure is EEXIST; any other error stops the
  // search and is returned.
  for (int i = 1; why == EEXIST && i <= 9999; ++i) {
    auto name = numberedName(folder, channel, i);
    fd = createNew(name, why);
    if (fd >= 0) return std::make_shared<BackupFile>(name, fd);
  }
  // The Temp name is tried only after all 9999 names were taken; if it exists too, the error stays
  // EEXIST.
  if (why == EEXIST) {
    auto temp = tempName(folder, channel);
    fd = createNew(temp, why);
    if (fd >= 0) return std::make_shared<BackupFile>(temp, fd);
  }
  // `error` may be null; the file is then refused without a reason.
  if (error != nullptr) *error = why;
  return nullptr;
}

}  // namespace tavix::app
