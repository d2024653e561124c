#include "platform/closing_notice.h"

#include <atomic>

namespace tavix::platform {
namespace {

// Set on the GUI thread, read by every thread that waits for another copy.
std::atomic<bool> g_closing{false};
std::atomic<double> g_closeWritesEndMs{0.0};

}  // namespace

void noticeProgramClosing() {
  if (g_closing.load(std::memory_order_acquire)) return;
  g_closeWritesEndMs.store(clockDeadlineAfter(kCloseWritesWaitMs).nominalMs, std::memory_order_relaxed);
  g_closing.store(true, std::memory_order_release);
}

void clearProgramClosing() { g_closing.store(false, std::memory_order_release); }

bool programClosingNoticed() { return g_closing.load(std::memory_order_acquire); }

ClockDeadline closeWritesEnd() { return {g_closeWritesEndMs.load(std::memory_order_relaxed)}; }

}  // namespace tavix::platform
