#include "platform/own_threads.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/proc_file.h"

namespace tavix::platform {
namespace {

constexpr auto kThreadPollInterval = std::chrono::milliseconds(20);
// Walks of /proc/self/task before a listing gives up on agreeing with the count: each fails only
// when a thread starts or ends during it.
constexpr int kMostWalks = 1000;

std::filesystem::path ThreadFolder(pid_t thread) { return "/proc/self/task/" + std::to_string(thread); }

// One walk of /proc/self/task; it may leave threads out.
std::set<pid_t> WalkedThreads() {
  std::set<pid_t> threads;
  std::error_code error;
  const std::filesystem::directory_iterator end;
  for (std::filesystem::directory_iterator entry("/proc/self/task", error); !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    char* last = nullptr;
    const long id = std::strtol(name.c_str(), &last, 10);
    if (last != name.c_str() && *last == '\0') threads.insert(static_cast<pid_t>(id));
  }
  return threads;
}

// The process's count of its threads, which counts them as /proc/self/task lists them.
std::optional<std::size_t> ThreadCount() {
  const std::optional<std::string> status = ReadProcFile("/proc/self/status");
  if (!status) return std::nullopt;
  const std::string key = "\nThreads:";
  const std::size_t at = status->find(key);
  if (at == std::string::npos) return std::nullopt;
  char* last = nullptr;
  const unsigned long count = std::strtoul(status->c_str() + at + key.size(), &last, 10);
  if (last == status->c_str() + at + key.size()) return std::nullopt;
  return count;
}

bool ThreadListed(pid_t thread) {
  struct stat folder {};
  return ::stat(ThreadFolder(thread).c_str(), &folder) == 0;
}

}  // namespace

std::set<pid_t> ProcessThreads() {
  std::set<pid_t> found;
  for (int walk = 0; walk < kMostWalks; ++walk) {
    std::set<pid_t> threads = WalkedThreads();
    const std::optional<std::size_t> count = ThreadCount();
    // A thread still listed after the count was listed at the count too, as none comes back. So
    // when these are as many as the count, they are every thread there was at that moment.
    std::erase_if(threads, [](pid_t thread) { return !ThreadListed(thread); });
    if (count && threads.size() == *count) return threads;
    found.merge(threads);
  }
  // Threads that start or end without pause kept every walk from agreeing: every thread found.
  return found;
}

bool ThreadRuns(pid_t thread) {
  const std::optional<ProcStat> stat = ReadProcStat(ThreadFolder(thread) / "stat");
  return stat && stat->state != 'Z' && stat->state != 'X';
}

std::string ThreadName(pid_t thread) {
  const std::optional<ProcStat> stat = ReadProcStat(ThreadFolder(thread) / "stat");
  return stat ? stat->name : std::string();
}

ThreadNameScope::ThreadNameScope(const char* name) {
  renamed_ = pthread_getname_np(pthread_self(), previous_, sizeof previous_) == 0 &&
             pthread_setname_np(pthread_self(), name) == 0;
}

ThreadNameScope::~ThreadNameScope() {
  if (renamed_) pthread_setname_np(pthread_self(), previous_);
}

bool WaitForThreadsToEnd(const std::set<pid_t>& threads, int polls) {
  for (int poll = 0;; ++poll) {
    if (std::none_of(threads.begin(), threads.end(), ThreadRuns)) return true;
    if (poll >= polls) return false;
    std::this_thread::sleep_for(kThreadPollInterval);
  }
}

}  // namespace tavix::platform
