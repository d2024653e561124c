#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace tavix::test {

// Makes a socket's file at `path` (the file stays when the socket is closed): true when made. It is
// bound through its folder's descriptor, so a path longer than a socket's name holds is made too.
inline bool makeSocketFile(const std::filesystem::path& path) {
  const int folder = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int length = std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder,
                                   path.filename().c_str());
  bool bound = false;
  if (length > 0 && static_cast<std::size_t>(length) < sizeof address.sun_path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
  }
  ::close(folder);
  return bound;
}

}  // namespace tavix::test
