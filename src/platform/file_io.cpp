#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/regular_file.h"

namespace tavix::platform {

bool writeAll(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool writeAllAt(int fd, std::span<const std::byte> bytes, off_t offset, PositionedWrite write) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

std::optional<std::filesystem::path> fileBehindLinks(std::filesystem::path file) {
  for (int links = 0;; ++links) {
    std::error_code error;
    // A file that is missing or cannot be looked at is no link; using it tells the rest.
    if (!std::filesystem::is_symlink(file, error)) return file;
    if (links == kMostLinks) return std::nullopt;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error) return std::nullopt;
    file = file.parent_path() / target;
  }
}

int notRegularReason(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  return S_ISREG(info.st_mode) ? 0 : notRegularFileError(info.st_mode);
}

int notWritableReason(const std::filesystem::path& file) {
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return 0;
  return errno == ENOENT ? 0 : errno;
}

namespace {

struct FaultState {
  std::mutex lock;
  ReplaceStepFault fault;
};

FaultState& faultState() {
  static FaultState state;
  return state;
}

// The errno a test's fault gives the step; 0 when it runs.
int injectedFault(ReplaceStep step, const std::filesystem::path& folder) {
  ReplaceStepFault fault;
  {
    auto& state = faultState();
    std::lock_guard guard(state.lock);
    fault = state.fault;
  }
  return fault ? fault(step, folder) : 0;
}

// Makes the new file beside `target`, named `pattern`, and gives its descriptor; -1 with errno set
// when it cannot be made.
int makeNewFile(const std::filesystem::path& target, std::string& pattern) {
  pattern = (target.parent_path() / (newFileNamePrefix(target.filename().string()) + "XXXXXX")).string();
  if (const int fault = injectedFault(ReplaceStep::kMakeNewFile, target.parent_path())) {
    errno = fault;
    return -1;
  }
  return ::mkostemp(pattern.data(), O_CLOEXEC);
}

// Brings a rename in `folder` to the disk: 0, or the errno of the failure. A file system that
// cannot sync a folder (EINVAL) keeps its renames as well as it can anyway.
int syncFolder(const std::filesystem::path& folder) {
  if (const int fault = injectedFault(ReplaceStep::kSyncFolder, folder)) return fault;
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

// The errno of the last call that failed; a write that wrote nothing sets none, and counts as an
// I/O error.
int lastError() { return errno != 0 ? errno : EIO; }

}  // namespace

std::string newFileNamePrefix(std::string_view fileName) {
  // Appended in place: GCC 12's optimizer takes `"." + std::string(...)` for an overlapping copy.
  std::string prefix(".");
  prefix.append(fileName).append(".tavix-save-");
  return prefix;
}

FileReplacement replaceFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  using Outcome = FileReplacement::Outcome;
  const std::optional<std::filesystem::path> target = fileBehindLinks(path);
  if (!target) return {Outcome::kKept, ELOOP};
  if (const int refused = notRegularReason(*target)) return {Outcome::kKept, refused};
  // The folder's rights would let a rename replace a file the process may not write, and the new
  // file would then be the process's own.
  if (const int denied = notWritableReason(*target)) return {Outcome::kKept, denied};
  std::string pattern;
  const int fd = makeNewFile(*target, pattern);
  if (fd < 0) return {Outcome::kKept, lastError()};
  struct stat old {};
  const bool replacing = ::stat(target->c_str(), &old) == 0;
  // A file shared by a group stays the group's, or its owner could no longer write it.
  if (replacing && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Only a member of that group may give the file to it: this one keeps the user's own group.
  }
  const mode_t mode = replacing ? (old.st_mode & 07777) : 0644;
  errno = 0;
  const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = written ? 0 : lastError();
  if (::close(fd) != 0 && error == 0) error = lastError();
  // Looked at again: a device or a pipe put in the file's place while it was written would
  // otherwise be swapped for a regular file.
  if (error == 0) error = injectedFault(ReplaceStep::kRename, target->parent_path());
  if (error == 0) error = notRegularReason(*target);
  if (error == 0 && std::rename(pattern.c_str(), target->c_str()) != 0) error = lastError();
  if (error != 0) {
    ::unlink(pattern.c_str());
    return {Outcome::kKept, error};
  }
  if (const int unsynced = syncFolder(target->parent_path())) return {Outcome::kReplacedUnsynced, unsynced};
  return {Outcome::kReplaced, 0};
}

void setReplaceStepFault(ReplaceStepFault fault) {
  auto& state = faultState();
  std::lock_guard guard(state.lock);
  state.fault = std::move(fault);
}

}  // namespace tavix::platform
