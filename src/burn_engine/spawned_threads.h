#pragma once

#include <set>
#include <string>

#include <sys/types.h>

namespace tavix::burn_engine {

// The process's threads, by id, as listed in /proc/self/task.
std::set<pid_t> ProcessThreads();

// A thread's name as the kernel keeps it; empty when the thread has gone.
std::string ThreadName(pid_t thread);

// Gives the calling thread `name` for the scope's life and its own name back at the end. A thread
// inherits the name of the thread that starts it, so the threads started meanwhile by this one
// carry `name`, unlike those that other threads of the program start at the same time.
class ThreadNameScope {
 public:
  explicit ThreadNameScope(const char* name);
  ~ThreadNameScope();
  ThreadNameScope(const ThreadNameScope&) = delete;
  ThreadNameScope& operator=(const ThreadNameScope&) = delete;

 private:
  char previous_[16] = {};
  bool renamed_ = false;
};

// Waits, polling, until none of `threads` runs any more or `polls` polls have passed; true when they
// all ended.
bool WaitForThreadsToEnd(const std::set<pid_t>& threads, int polls);

}  // namespace tavix::burn_engine
