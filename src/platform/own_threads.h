#pragma once

#include <set>
#include <string>

#include <sys/types.h>

namespace tavix::platform {

// Every thread of the process at one moment during the call, by id, as /proc/self/task lists them
// (an ended thread whose exit is not yet collected, as under a tracer, included). One walk of that
// folder is not a snapshot: a thread that ends during the walk can make it leave out a later thread
// that runs throughout. A walk counts only when it agrees with the process's own count of threads.
std::set<pid_t> ProcessThreads();

// Whether the thread of the process with this id still runs: it is there and has not ended.
bool ThreadRuns(pid_t thread);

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
// all ended. Each thread is looked up by its own id, whatever other threads start or end meanwhile.
bool WaitForThreadsToEnd(const std::set<pid_t>& threads, int polls);

}  // namespace tavix::platform
