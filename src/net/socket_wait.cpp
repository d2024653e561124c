#include "net/socket_wait.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>

#include "platform/clock.h"
#include "platform/thread.h"

namespace tavix::net {
namespace {

// How often a wait looks at the thread's stop request.
constexpr int kWaitSliceMs = 50;

}  // namespace

SocketDeadline deadlineAfterSeconds(int seconds) {
  const int bounded = seconds < 0 ? 0 : seconds;
  return std::chrono::steady_clock::now() +
         platform::realDuration(static_cast<std::uint32_t>(bounded) * 1000u);
}

SocketReady waitForSocket(int fd, short events, SocketDeadline deadline, const std::function<bool()>& cancelled) {
  while (true) {
    if (platform::stopRequested() || (cancelled && cancelled())) return SocketReady::Stopped;
    // Rounded up, so a wait never reports its time-out before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    const int slice = left <= 0 ? 0 : (left < kWaitSliceMs ? static_cast<int>(left) : kWaitSliceMs);
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, slice);
    if (r > 0) return SocketReady::Yes;
    if (r < 0 && errno != EINTR) return SocketReady::Error;
    if (left <= 0) return SocketReady::Timeout;
  }
}

}  // namespace tavix::net
