#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/error_text.h"
#include "support/socket_file.h"

namespace tavix::test {

// Things that may stand where a data file is expected, none of them a regular file.
enum class NonRegular { kFolder, kPipe, kSocket, kDevice };

struct NonRegularCase {
  NonRegular kind;
  const char* name;
  int reason;  // the errno a write over it or a move of it is refused with
};

inline constexpr NonRegularCase kNonRegularCases[] = {
    {NonRegular::kFolder, "a folder", EISDIR},
    {NonRegular::kPipe, "a named pipe", tavix::platform::kNotRegularFileError},
    {NonRegular::kSocket, "a socket", tavix::platform::kNotRegularFileError},
    {NonRegular::kDevice, "a device node", tavix::platform::kNotRegularFileError},
};

// Makes one at `path`: true when made. A device node (a copy of /dev/null) needs root.
inline bool makeNonRegular(NonRegular kind, const std::filesystem::path& path) {
  switch (kind) {
    case NonRegular::kFolder: return ::mkdir(path.c_str(), 0755) == 0;
    case NonRegular::kPipe: return ::mkfifo(path.c_str(), 0600) == 0;
    case NonRegular::kDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case NonRegular::kSocket: return makeSocketFile(path);
  }
  return false;
}

// The file type bits of what is at `path` (not through a link), or 0 when nothing is there.
inline mode_t typeAt(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

}  // namespace tavix::test
