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

// 1 created, 0 taken, -1 cannot create (`error` gets why).
int createNew(const std::string& path, int& error) {
  if (path.size() > kBackupPathMax) {
    error = ENAMETOOLONG;
    return -1;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return error == EEXIST ? 0 : -1;
  }
  ::close(fd);
  return 1;
}

}  // namespace

std::string MakeBackupFileName(const std::string& folder, int channel) {
  for (int i = 1; i <= 9999; ++i) {
    auto name = numberedName(folder, channel, i);
    if (!taken(name)) return name;
  }
  return tempName(folder, channel);
}

std::optional<std::string> CreateBackupFile(const std::string& proposed, const std::string& folder, int channel,
                                            int* error) {
  int why = 0;
  int made = createNew(proposed, why);
  if (made == 1) return proposed;
  for (int i = 1; made == 0 && i <= 9999; ++i) {
    auto name = numberedName(folder, channel, i);
    made = createNew(name, why);
    if (made == 1) return name;
  }
  if (made == 0) {
    auto temp = tempName(folder, channel);
    if (createNew(temp, why) == 1) return temp;
  }
  if (error != nullptr) *error = why;
  return std::nullopt;
}

}  // namespace tavix::app
