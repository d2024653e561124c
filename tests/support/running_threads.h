#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

#include "platform/own_threads.h"
#include "platform/proc_file.h"

namespace tavix::testsupport {

// This process's threads that have not ended, by id, with their names: every thread that runs
// throughout the call, whatever other threads start or end meanwhile. A thread that has ended can
// stay listed in /proc/self/task as a zombie after its join until its exit is collected (under a
// tracer, until the tracer has seen it end), so a test that counts the listing alone can see a
// thread it has joined; such threads are left out here, as is one that goes while it is read.
inline std::map<std::string, std::string> RunningThreads() {
  std::map<std::string, std::string> running;
  for (const pid_t thread : platform::ProcessThreads()) {
    // One read gives both the name and the state, so the two always belong to one moment.
    const std::string id = std::to_string(thread);
    const std::optional<platform::ProcStat> stat = platform::ReadProcStat("/proc/self/task/" + id + "/stat");
    if (!stat || stat->state == 'Z' || stat->state == 'X') continue;
    running.emplace(id, stat->name);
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
