#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

namespace tavix::testsupport {

// What a process's or thread's stat file in /proc says of it.
struct ProcStat {
  std::string name;  // as its comm file holds it, at most 15 bytes, parentheses and spaces kept
  char state = 0;    // 'R', 'S', 'T', 'Z', ...
};

// The whole of a /proc file, or nothing when it cannot be read whole. A process's or thread's files
// go once it has gone: the open fails, or a read after the open fails with ESRCH. The bound is far
// above any stat, status or cmdline file.
inline std::optional<std::string> ReadProcFile(const std::filesystem::path& path) {
  constexpr int kMostReads = 256;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  ssize_t got = 0;
  for (int reads = 0; reads < kMostReads; ++reads) {
    got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // A read that failed, or a file longer than the bound, is not the whole file.
  if (got != 0) return std::nullopt;
  return text;
}

// The name and state that `stat` (/proc/.../stat) gives, or nothing when the process or thread has
// gone. The name may hold ')', so it ends at the last one.
inline std::optional<ProcStat> ReadProcStat(const std::filesystem::path& stat) {
  const std::optional<std::string> text = ReadProcFile(stat);
  if (!text) return std::nullopt;
  const std::size_t nameStart = text->find('(');
  const std::size_t nameEnd = text->rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart ||
      nameEnd + 2 >= text->size())
    return std::nullopt;
  return ProcStat{text->substr(nameStart + 1, nameEnd - nameStart - 1), (*text)[nameEnd + 2]};
}

}  // namespace tavix::testsupport
