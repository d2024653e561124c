#include "own_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tavix::devsim {
namespace {

std::string ownFileError(const std::string& path, const char* reason) { return path + ": " + reason; }

// What stands at `path` when it is not a file of ours to write: nothing when it is one (or is not
// there at all).
const char* notOwnFile(const std::string& path, bool linkAllowed) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? nullptr : std::strerror(errno);
  if (S_ISREG(info.st_mode) || (linkAllowed && S_ISLNK(info.st_mode))) return nullptr;
  return S_ISLNK(info.st_mode) ? "a link, not a regular file" : "not a regular file";
}

bool writeEveryByte(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int openOwnLog(const std::string& path, std::string& error) {
  // O_NONBLOCK: a pipe's open returns at once instead of waiting for a reader; fstat then tells it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int reason = errno;
    // A link (ELOOP), a socket or a pipe without a reader (ENXIO) says best what it is.
    const char* what = reason == ELOOP || reason == ENXIO ? notOwnFile(path, false) : nullptr;
    error = ownFileError(path, what != nullptr ? what : std::strerror(reason));
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = ownFileError(path, "not a regular file");
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool writeOwnFile(const std::string& path, const std::string& bytes, std::string& error) {
  if (const char* what = notOwnFile(path, true)) {
    error = ownFileError(path, what);
    return false;
  }
  // Hidden and marked as the simulator's, so it is never taken for a file of the user's beside it.
  const std::filesystem::path target(path);
  std::string fresh = (target.parent_path() / ("." + target.filename().string() + ".devsim-save-XXXXXX")).string();
  const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
  if (fd < 0) {
    error = ownFileError(path, std::strerror(errno));
    return false;
  }
  errno = 0;
  bool written = ::fchmod(fd, 0644) == 0 && writeEveryByte(fd, bytes);
  int reason = written ? 0 : (errno != 0 ? errno : EIO);
  if (::close(fd) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (written && std::rename(fresh.c_str(), path.c_str()) != 0) {
    written = false;
    reason = errno;
  }
  if (!written) {
    ::unlink(fresh.c_str());
    error = ownFileError(path, std::strerror(reason));
  }
  return written;
}

}  // namespace tavix::devsim
