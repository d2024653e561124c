#include "platform/lease_pause.h"

#include <atomic>

#include "platform/thread.h"

namespace tavix::platform {
namespace {

// Files are opened on every thread.
std::atomic<LeasePause> g_pause{nullptr};

}  // namespace

bool pauseForLease(std::uint32_t ms) {
  if (const LeasePause pause = g_pause.load()) return pause(ms);
  return sleepMs(ms);
}

LeasePause setLeasePause(LeasePause pause) { return g_pause.exchange(pause); }

}  // namespace tavix::platform
