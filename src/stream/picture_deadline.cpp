#include "stream/picture_deadline.h"

#include <cstdint>

#include "platform/clock.h"

namespace tavix::stream {

bool PictureDeadline::Passed(DWORD pictures, tavix::net::SocketDeadline now) {
  if (!started_ || pictures != pictures_) {
    started_ = true;
    pictures_ = pictures;
    end_ = now + tavix::platform::realDuration(static_cast<std::uint32_t>(seconds_) * 1000u);
  }
  return now >= end_;
}

}  // namespace tavix::stream
