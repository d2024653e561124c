#pragma once

#include "net/socket_wait.h"
#include "platform/types.h"

namespace tavix::stream {

// Bounds how long whole frames may keep arriving without any of them giving a picture
// (every one undecodable): such a stream shows the last picture for ever, so after the
// receive time-out it counts as lost, as a stream that brings no frame does.
class PictureDeadline {
 public:
  explicit PictureDeadline(int seconds) : seconds_(seconds) {}

  // A frame was handed on at `now`, when `pictures` pictures had been made of the
  // stream so far. True when the count has not moved for the whole time.
  bool Passed(DWORD pictures, tavix::net::SocketDeadline now);

 private:
  int seconds_;
  bool started_ = false;
  DWORD pictures_ = 0;
  tavix::net::SocketDeadline end_{};
};

}  // namespace tavix::stream
