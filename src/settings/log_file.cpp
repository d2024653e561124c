#include "settings/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/regular_file.h"

namespace tavix::settings {

int openLogFile(const std::string& path, int flags, mode_t mode) {
  // O_NONBLOCK only for the open: a pipe without a reader is refused at once instead of holding the
  // caller, and fstat then tells a reader's pipe or a device apart.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info {};
  const int error = ::fstat(fd, &info) != 0           ? errno
                    : !S_ISREG(info.st_mode)           ? tavix::platform::notRegularFileError(info.st_mode)
                                                       : 0;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace tavix::settings
