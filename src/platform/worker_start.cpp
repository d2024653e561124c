/*
 * Every worker start passes the test filter first, and a refused start returns null just as a
 * failed one does.
 */
#include "platform/worker_start.h"

#include <mutex>

#include "platform/thread.h"

namespace tavix::platform {

namespace {

std::mutex& filterLock() {
  static std::mutex lock;
  return lock;
}

std::function<bool(std::string_view)>& startFilter() {
  static std::function<bool(std::string_view)> filter;
  return filter;
}

}  // namespace

HANDLE StartWorkerThread(std::string name, std::function<DWORD()> body, DWORD* threadId) {
  {
    std::lock_guard guard(filterLock());
    // The filter runs under its lock, so a filter that starts a worker or sets a filter blocks for
    // ever on this non-recursive mutex.
    if (startFilter() && startFilter()(name)) return nullptr;
  }
  return tavix::platform::startThread(std::move(name), std::move(body), threadId);
}

void SetWorkerStartFilter(std::function<bool(std::string_view name)> refuse) {
  std::lock_guard guard(filterLock());
  startFilter() = std::move(refuse);
}

}  // namespace tavix::platform
