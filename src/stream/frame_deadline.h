#pragma once

#include "net/socket_wait.h"

namespace tavix::stream {

// Bounds one frame attempt of the live stream. Bytes that keep arriving without ever
// completing a frame (endless garbage, a hostile length followed by a trickle) would
// otherwise hold the stream, without a picture and without a loss, for ever.
class FrameDeadline {
 public:
  explicit FrameDeadline(int seconds) : seconds_(seconds) {}

  // A frame attempt begins now.
  void Restart();
  // Bytes of the attempt arrived.
  void Received() { bytesArrived_ = true; }
  // When a receive of `timeoutSeconds` that starts now has to end.
  tavix::net::SocketDeadline ForReceive(int timeoutSeconds) const;
  // Bytes arrived during the attempt and still no frame when its time was up.
  bool Passed() const;

 private:
  int seconds_;
  tavix::net::SocketDeadline end_{};
  bool bytesArrived_ = false;
};

}  // namespace tavix::stream
