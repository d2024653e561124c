/*
 * Returns the wall-clock time from a replaceable source. The source is copied under the lock and
 * called outside it, and an empty source falls back to system_clock.
 */
#include "platform/wall_clock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace tavix::platform {
namespace {

std::mutex g_lock;
std::function<std::time_t()> g_source;

}  // namespace

std::time_t wallNow() {
  std::function<std::time_t()> source;
  {
    std::lock_guard guard(g_lock);
    source = g_source;
  }
  if (source) return source();
  return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

void setWallNow(std::function<std::time_t()> source) {
  std::lock_guard guard(g_lock);
  g_source = std::move(source);
}

}  // namespace tavix::platform
