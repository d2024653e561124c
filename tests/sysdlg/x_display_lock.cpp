#include "sysdlg/x_display_lock.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace tavix::test::process {

namespace {

// X servers keep their locks here whatever TMPDIR says; a link is made within one file system.
constexpr char kLockFolder[] = "/tmp";

// Whether anything, even a dangling link, has that name (or whether it cannot be told).
bool Named(const std::string& path) {
  struct stat seen {};
  return ::lstat(path.c_str(), &seen) == 0 || errno != ENOENT;
}

// A new file beside the locks, read-only, holding `holder` as the servers write a lock: ten places
// and a line end.
std::optional<std::string> WrittenLock(pid_t holder) {
  std::string path = std::string(kLockFolder) + "/.tavix-X-lock-XXXXXX";
  const int file = ::mkstemp(path.data());
  if (file < 0) return std::nullopt;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(holder));
  const bool written = ::fchmod(file, 0444) == 0 && ::write(file, text, length) == length;
  if (::close(file) != 0 || !written) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace

std::string DisplayLockFile(int number) { return std::string(kLockFolder) + "/.X" + std::to_string(number) + "-lock"; }

std::string DisplaySocketFile(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

std::unique_ptr<DisplayLock> DisplayLock::Take(int number) {
  if (Named(DisplaySocketFile(number))) return nullptr;
  const std::optional<std::string> written = WrittenLock(::getpid());
  if (!written) return nullptr;
  // The link fails when the lock file is there: whoever holds it, or held it, keeps it.
  const bool taken = ::link(written->c_str(), DisplayLockFile(number).c_str()) == 0;
  ::unlink(written->c_str());
  if (!taken) return nullptr;
  std::unique_ptr<DisplayLock> lock(new DisplayLock(number));
  // A server that keeps no lock file may have made its socket meanwhile.
  if (Named(DisplaySocketFile(number))) return nullptr;
  return lock;
}

DisplayLock::~DisplayLock() { ::unlink(DisplayLockFile(number_).c_str()); }

bool DisplayLock::handTo(pid_t holder) const {
  const std::optional<std::string> written = WrittenLock(holder);
  if (!written) return false;
  if (::rename(written->c_str(), DisplayLockFile(number_).c_str()) == 0) return true;
  ::unlink(written->c_str());
  return false;
}

std::unique_ptr<DisplayLock> TakeFreeDisplay(int first, int tries) {
  for (int number = first; number < first + tries; ++number)
    if (auto lock = DisplayLock::Take(number)) return lock;
  return nullptr;
}

}  // namespace tavix::test::process
