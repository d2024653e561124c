#include "net/socket_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/thread.h"

namespace tavix::net {
namespace {

// How often a wait looks at the thread's stop request, the cancel callback and the clock's scale.
constexpr std::chrono::milliseconds kStopLook{50};

}  // namespace

SocketDeadline deadlineAfterSeconds(int seconds) {
  const int bounded = seconds < 0 ? 0 : seconds;
  return platform::clockDeadlineAfter(static_cast<std::uint64_t>(bounded) * 1000u);
}

SocketReady waitForSocket(int fd, short events, SocketDeadline deadline, const std::function<bool()>& cancelled) {
  while (true) {
    if (platform::stopRequested() || (cancelled && cancelled())) return SocketReady::Stopped;
    // Rounded up, so a wait never reports its time-out before the deadline.
    const auto left = platform::realTimeUntil(deadline);
    const auto slice =
        std::chrono::ceil<std::chrono::milliseconds>(std::min<std::chrono::nanoseconds>(left, kStopLook));
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, static_cast<int>(slice.count()));
    if (r > 0) return SocketReady::Yes;
    if (r < 0 && errno != EINTR) return SocketReady::Error;
    if (left.count() == 0) return SocketReady::Timeout;
  }
}

}  // namespace tavix::net
