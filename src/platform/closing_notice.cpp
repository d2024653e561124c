#include "platform/closing_notice.h"

#include <atomic>

namespace tavix::platform {
namespace {

// Set on the GUI thread, read by every thread that waits for another copy.
std::atomic<bool> g_closing{false};

}  // namespace

void noticeProgramClosing() { g_closing.store(true, std::memory_order_release); }

void clearProgramClosing() { g_closing.store(false, std::memory_order_release); }

bool programClosingNoticed() { return g_closing.load(std::memory_order_acquire); }

}  // namespace tavix::platform
