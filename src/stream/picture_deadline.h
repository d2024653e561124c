#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tavix::stream {

// Bounds how long whole frames may keep arriving without any of them giving a picture
// (every one undecodable): such a stream shows the last picture for ever, so after the
// receive time-out it counts as lost, as a stream that brings no frame does.
class PictureDeadline {
 public:
  explicit PictureDeadline(int seconds) : seconds_(seconds) {}

  // A frame was handed on at `nowMs` on the program's clock, when `pictures` pictures had
  // been made of the stream so far. True when the count has not moved for the whole time.
  bool Passed(DWORD pictures, std::uint64_t nowMs);

 private:
  int seconds_;
  bool started_ = false;
  DWORD pictures_ = 0;
  std::uint64_t endMs_ = 0;
};

}  // namespace tavix::stream
