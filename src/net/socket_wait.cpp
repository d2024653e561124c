#include "net/socket_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/thread.h"

namespace tavix::net {

SocketDeadline deadlineAfterSeconds(int seconds) {
  const int bounded = seconds < 0 ? 0 : seconds;
  return platform::clockDeadlineAfter(static_cast<std::uint64_t>(bounded) * 1000u);
}

SocketReady waitForSocket(int fd, short events, SocketDeadline deadline, const std::function<bool()>& cancelled) {
  while (true) {
    if (platform::stopRequested() || (cancelled && cancelled())) return SocketReady::Stopped;
    // Rounded up, so a wait never reports its time-out before the deadline.
    const auto slice = platform::sliceUntil(deadline);
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
    if (r > 0) return SocketReady::Yes;
    if (r < 0 && errno != EINTR) return SocketReady::Error;
    if (slice.count() == 0) return SocketReady::Timeout;
  }
}

}  // namespace tavix::net
