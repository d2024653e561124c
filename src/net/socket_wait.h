#pragma once

#include <functional>

#include "platform/clock.h"

namespace tavix::net {

enum class SocketReady { Yes, Timeout, Stopped, Error };

using SocketDeadline = tavix::platform::ClockDeadline;

// When a wait of `seconds` that starts now ends, on the program's clock.
SocketDeadline deadlineAfterSeconds(int seconds);

// Waits for poll `events` on the socket until the deadline, in short slices so that a
// stop request of the calling worker thread, or `cancelled` turning true, ends the wait
// (Stopped), and a change of the clock's scale meanwhile moves its end.
SocketReady waitForSocket(int fd, short events, SocketDeadline deadline,
                          const std::function<bool()>& cancelled = {});

}  // namespace tavix::net
