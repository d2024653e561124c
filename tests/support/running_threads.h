#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace tavix::testsupport {

// This process's threads that have not ended, by id, with their names. A thread that has ended can
// stay listed in /proc/self/task as a zombie after its join until its exit is collected (under a
// tracer, until the tracer has seen it end), so a test that counts the listing alone can see a
// thread it has joined; such threads are left out here.
inline std::map<std::string, std::string> RunningThreads() {
  std::map<std::string, std::string> running;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream statFile(task.path() / "stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The state follows the name, which ends at the last ')'; nothing read means the thread has gone.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) continue;
    const char state = stat[nameEnd + 2];
    if (state == 'Z' || state == 'X') continue;
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    running.emplace(task.path().filename().string(), name);
  }
  return running;
}

// The threads that run now and did not run in `before` (a listing of RunningThreads()).
inline std::map<std::string, std::string> RunningSince(const std::map<std::string, std::string>& before) {
  std::map<std::string, std::string> started;
  for (const auto& [id, name] : RunningThreads())
    if (before.count(id) == 0) started.emplace(id, name);
  return started;
}

}  // namespace tavix::testsupport
