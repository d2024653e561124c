#pragma once

#include <set>

#include <sys/types.h>

namespace tavix::burn_engine {

// The process's threads, by id, as listed in /proc/self/task.
std::set<pid_t> ProcessThreads();

// Waits, polling, until none of `threads` runs any more or `polls` polls have passed; true when they
// all ended.
bool WaitForThreadsToEnd(const std::set<pid_t>& threads, int polls);

}  // namespace tavix::burn_engine
