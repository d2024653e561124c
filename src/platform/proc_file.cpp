#include "platform/proc_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tavix::platform {

std::optional<std::string> ReadProcFile(const std::filesystem::path& path) {
  // Far above any stat, status or cmdline file.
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

std::optional<ProcStat> ReadProcStat(const std::filesystem::path& stat) {
  const std::optional<std::string> text = ReadProcFile(stat);
  if (!text) return std::nullopt;
  // The name may hold ')', so it ends at the last one.
  const std::size_t nameStart = text->find('(');
  const std::size_t nameEnd = text->rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart ||
      nameEnd + 2 >= text->size())
    return std::nullopt;
  return ProcStat{text->substr(nameStart + 1, nameEnd - nameStart - 1), (*text)[nameEnd + 2]};
}

}  // namespace tavix::platform
