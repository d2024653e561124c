#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavix::platform {

// What a process's or thread's stat file in /proc says of it.
struct ProcStat {
  std::string name;  // as its comm file holds it, at most 15 bytes, parentheses and spaces kept
  char state = 0;    // 'R', 'S', 'T', 'Z', ...
};

// The whole of a /proc file, or nothing when it cannot be read whole. A process's or thread's files
// go once it has gone: the open fails, or a read after the open fails with ESRCH.
std::optional<std::string> ReadProcFile(const std::filesystem::path& path);

// The name and state that `stat` (/proc/.../stat) gives, or nothing when the process or thread has
// gone.
std::optional<ProcStat> ReadProcStat(const std::filesystem::path& stat);

}  // namespace tavix::platform
