#pragma once

#include <chrono>
#include <functional>

namespace tavix::net {

enum class SocketReady { Yes, Timeout, Stopped, Error };

using SocketDeadline = std::chrono::steady_clock::time_point;

// The real moment a nominal wait of `seconds` ends (the platform's time scale applies).
SocketDeadline deadlineAfterSeconds(int seconds);

// Waits for poll `events` on the socket until the deadline, in short slices so that a
// stop request of the calling worker thread, or `cancelled` turning true, ends the wait
// (Stopped).
SocketReady waitForSocket(int fd, short events, SocketDeadline deadline,
                          const std::function<bool()>& cancelled = {});

}  // namespace tavix::net
