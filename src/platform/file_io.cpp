#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

bool writeAllAt(int fd, std::span<const std::byte> bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

namespace {

// The file a chain of symbolic links ends at (the path itself when it is no link), so it is
// replaced where it lies and the links stay; nothing for a loop or a link that cannot be read.
std::optional<std::filesystem::path> fileBehindLinks(std::filesystem::path file) {
  for (int links = 0;; ++links) {
    std::error_code error;
    // A file that is missing or cannot be looked at is no link; writing it tells the rest.
    if (!std::filesystem::is_symlink(file, error)) return file;
    if (links == kMostLinks) return std::nullopt;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error) return std::nullopt;
    file = file.parent_path() / target;
  }
}

// Brings a rename in `folder` to the disk. A file system that cannot sync a folder (EINVAL) keeps
// its renames as well as it can anyway.
bool syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return synced;
}

}  // namespace

bool replaceFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  const std::optional<std::filesystem::path> target = fileBehindLinks(path);
  if (!target) return false;
  std::string pattern = target->string() + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat old {};
  const mode_t mode = ::stat(target->c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && std::rename(pattern.c_str(), target->c_str()) == 0) {
    return syncFolder(target->parent_path());
  }
  ::unlink(pattern.c_str());
  return false;
}

FileRead readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  RegularFile file(path);
  if (!file.isOpen()) return FileRead::kCannotOpen;
  const std::optional<std::string> image = file.readRest();
  if (!image) return FileRead::kReadFailed;
  bytes.assign(image->begin(), image->end());
  return FileRead::kRead;
}

}  // namespace tavix::platform
