/*
 * Reports when a stream's picture count has stood still for the set number of seconds.
 */
#include "stream/picture_deadline.h"

namespace tavix::stream {

bool PictureDeadline::Passed(DWORD pictures, std::uint64_t nowMs) {
  if (!started_ || pictures != pictures_) {
    started_ = true;
    pictures_ = pictures;
    // Any change of the count restarts the clock. With 5 seconds and a change at 12000 ms, Passed
    // returns true from 17000 ms.
    endMs_ = nowMs + static_cast<std::uint64_t>(seconds_) * 1000u;
  }
  return nowMs >= endMs_;
}

}  // namespace tavix::stream
