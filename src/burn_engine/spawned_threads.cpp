/*
 * Finds, names and waits for threads through Linux's /proc. ProcessThreads lists the thread ids in
 * /proc/self/task, and ThreadName reads a thread's comm file. ThreadNameScope renames the calling
 * thread for a scope, so threads it starts meanwhile inherit that name. WaitForThreadsToEnd calls
 * ProcessThreads every 20 ms until none of a given set is listed or its poll budget is spent.
 */
#include "burn_engine/spawned_threads.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace tavix::burn_engine {
namespace {

constexpr auto kThreadPollInterval = std::chrono::milliseconds(20);

}  // namespace

std::set<pid_t> ProcessThreads() {
  std::set<pid_t> threads;
  std::error_code error;
  // The error_code form turns a failure to open the directory into an empty set instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const long id = std::strtol(name.c_str(), &end, 10);
    // Only names that are wholly a decimal number count: "1234" does, "12x" and an empty name do
    // not.
    if (end != name.c_str() && *end == '\0') threads.insert(static_cast<pid_t>(id));
  }
  return threads;
}

std::string ThreadName(pid_t thread) {
  std::ifstream comm("/proc/self/task/" + std::to_string(thread) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

ThreadNameScope::ThreadNameScope(const char* name) {
  // The name is restored at the end only when both reading the old name and setting the new one
  // succeeded; previous_ holds Linux's limit of 15 characters plus the null.
  renamed_ = pthread_getname_np(pthread_self(), previous_, sizeof previous_) == 0 &&
             pthread_setname_np(pthread_self(), name) == 0;
}

ThreadNameScope::~ThreadNameScope() {
  if (renamed_) pthread_setname_np(pthread_self(), previous_);
}

// polls counts the extra checks: 0 checks once without sleeping, and 50 waits about 50 × 20 ms = 1
// s before giving up.
bool WaitForThreadsToEnd(const std::set<pid_t>& threads, int polls) {
  for (int poll = 0;; ++poll) {
    const std::set<pid_t> running = ProcessThreads();
    bool anyLeft = false;
    for (const pid_t thread : threads) anyLeft = anyLeft || running.count(thread) != 0;
    if (!anyLeft) return true;
    if (poll >= polls) return false;
    std::this_thread::sleep_for(kThreadPollInterval);
  }
}

}  // namespace tavix::burn_engine
