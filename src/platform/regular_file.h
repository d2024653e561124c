#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace tavix::platform {

// A local file opened only when it is a regular one, closed when the object goes. The open
// itself never waits: a named pipe, a device or a socket in place of the file is refused,
// so a pipe nobody writes to cannot hold the program in its open or its first read. An open
// refused for another process's lease is tried again for up to two seconds.
// The reason a file that is there but is not a regular one is refused, as an errno that reads well
// after the file's name: EISDIR for a folder, kNotRegularFileError for a device, a pipe, a socket or a
// link.
int notRegularFileError(mode_t mode);

class RegularFile {
 public:
  enum class Open { kOpened, kMissing, kNotRegular, kFailed };

  // `flags` as for open(2): O_RDONLY, or O_RDWR | O_CREAT for a file read and then rewritten
  // in place; `mode` is that of a file the open creates.
  explicit RegularFile(const std::filesystem::path& path, int flags = O_RDONLY, mode_t mode = 0644);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  Open status() const { return status_; }
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The size the file had when it was opened.
  std::uint64_t size() const { return size_; }
  // errno of the open, or of the read, that failed last; for a file that is not a regular one
  // (a socket too, which the system refuses to open), notRegularFileError's; kChangedWhileReadError
  // for a whole read of a file that changed its size meanwhile.
  int error() const { return error_; }

  // Reads from the position on until `into` is full or the file ends: the bytes read, or
  // nothing when a read fails.
  std::optional<std::size_t> readUpTo(std::span<std::byte> into);
  // True when exactly `size` bytes were read into `into`.
  bool readExactly(void* into, std::size_t size);
  // The rest of the file, at most `limit` bytes of it; nothing when a read fails. The file is read
  // whole only when it ends where it ended at the open: a read that ends before size(), or goes
  // past it (one more byte than size() is read to know), read a file that changed meanwhile (a
  // copy tool rewriting it) and fails with kChangedWhileReadError. Stopping at `limit` before size() is no
  // failure: the caller asked for no more.
  std::optional<std::string> readRest(std::size_t limit = std::numeric_limits<std::size_t>::max());

 private:
  int fd_ = -1;
  std::uint64_t position_ = 0;  // bytes read since the open
  Open status_ = Open::kFailed;
  std::uint64_t size_ = 0;
  int error_ = 0;
};

// Asked by readRest after each piece it read, with the file's descriptor and the bytes read from it
// so far. Tests install one to change the file while it is read, as a copy tool rewriting it does;
// an empty one, the program's, does nothing.
using ReadStepHook = std::function<void(int fd, std::uint64_t readSoFar)>;
void setReadStepHook(ReadStepHook hook);

}  // namespace tavix::platform
