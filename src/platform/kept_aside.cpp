/*
 * Keeps a data file that failed its check under the first free name of the form "<name>.bad",
 * "<name>.bad1", and so on, beside the file its links lead to. moveAside renames the file there,
 * and copyAside writes the given bytes to a new file there. Both resolve links first and refuse
 * anything that is not a regular file, and both try at most kMostAsideNames names.
 */
#include "platform/kept_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_io.h"

namespace tavix::platform {
namespace {

// Names tried before giving up, so a folder full of them cannot hold the program.
constexpr int kMostAsideNames = 1000;

// Number 0 gives "x.bad" and number 2 gives "x.bad2" for the file "x".
std::filesystem::path asideName(const std::filesystem::path& file, int number) {
  return file.string() + ".bad" + (number == 0 ? std::string{} : std::to_string(number));
}

}  // namespace

KeptAside moveAside(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = fileBehindLinks(path);
  if (!file) return {std::nullopt, ELOOP};
  if (const int refused = notRegularReason(*file)) return {std::nullopt, refused};
  // Renamed, it would make way for a new file of the process's own.
  if (const int denied = notWritableReason(*file)) return {std::nullopt, denied};
  for (int number = 0; number < kMostAsideNames; ++number) {
    const std::filesystem::path aside = asideName(*file, number);
    // RENAME_NOREPLACE fails with EEXIST rather than replace an earlier kept file, so the loop
    // moves on to the next number. Any other failure ends the loop and leaves the file where it
    // was.
    if (::renameat2(AT_FDCWD, file->c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return {aside, 0};
    if (errno != EEXIST) return {std::nullopt, errno};
  }
  return {std::nullopt, EEXIST};
}

KeptAside copyAside(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  const std::optional<std::filesystem::path> file = fileBehindLinks(path);
  if (!file) return {std::nullopt, ELOOP};
  if (const int refused = notRegularReason(*file)) return {std::nullopt, refused};
  struct stat original {};
  // The copy takes the original's permission bits without the set-id and sticky bits, or 0644 when
  // the original cannot be looked at.
  const mode_t mode = ::stat(file->c_str(), &original) == 0 ? (original.st_mode & 0777) : 0644;
  for (int number = 0; number < kMostAsideNames; ++number) {
    const std::filesystem::path aside = asideName(*file, number);
    // O_EXCL makes the name this call's own, so a taken name is skipped just as in moveAside.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {std::nullopt, errno};
    errno = 0;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // A write that wrote nothing sets no errno.
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return {aside, 0};
    ::unlink(aside.c_str());
    return {std::nullopt, error};
  }
  return {std::nullopt, EEXIST};
}

}  // namespace tavix::platform
