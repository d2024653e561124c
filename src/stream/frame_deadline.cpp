#include "stream/frame_deadline.h"

#include <algorithm>
#include <chrono>

namespace tavix::stream {

void FrameDeadline::Restart() {
  end_ = tavix::net::deadlineAfterSeconds(seconds_);
  bytesArrived_ = false;
}

tavix::net::SocketDeadline FrameDeadline::ForReceive(int timeoutSeconds) const {
  return std::min(tavix::net::deadlineAfterSeconds(timeoutSeconds), end_);
}

bool FrameDeadline::Passed() const { return bytesArrived_ && std::chrono::steady_clock::now() >= end_; }

}  // namespace tavix::stream
