/*
 * Restart fixes the attempt's end and clears the arrival flag. Each receive ends at the sooner of
 * its own timeout and that end, and Passed can hold only once bytes came.
 */
#include "stream/frame_deadline.h"

#include <algorithm>

namespace tavix::stream {

void FrameDeadline::Restart() {
  end_ = tavix::net::deadlineAfterSeconds(seconds_);
  bytesArrived_ = false;
}

tavix::net::SocketDeadline FrameDeadline::ForReceive(int timeoutSeconds) const {
  return std::min(tavix::net::deadlineAfterSeconds(timeoutSeconds), end_);
}

bool FrameDeadline::Passed() const { return bytesArrived_ && tavix::platform::deadlineReached(end_); }

}  // namespace tavix::stream
