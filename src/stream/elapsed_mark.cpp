/*
 * Keeps one shared steady-clock mark. A start resets it only after it has expired, so repeated
 * starts keep the earlier time, and a passing check expires it.
 */
#include "stream/elapsed_mark.h"

#include <atomic>
#include <cstdint>

#include "platform/clock.h"

namespace tavix::stream {

namespace {

std::atomic<std::uint64_t> g_markMs{0};
std::atomic<bool> g_markExpired{true};

}  // namespace

int StartElapsedMark() {
  if (g_markExpired) g_markMs = tavix::platform::steadyMs();
  g_markExpired = false;
  return 1;
}

int ElapsedMarkPassed(unsigned seconds) {
  if (tavix::platform::steadyMs() - g_markMs < std::uint64_t{seconds} * 1000) return 0;
  g_markExpired = true;
  return 1;
}

}  // namespace tavix::stream
