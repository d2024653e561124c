#pragma once

#include "platform/clock.h"

namespace tavix::testsupport {

// Compresses the program's waits while it lives, for the one exchange that must time out,
// and gives the previous scale back when it ends: a login or set-up before it keeps real
// time, so a busy machine cannot turn a slow answer there into a time-out.
class CompressedTime {
 public:
  explicit CompressedTime(double scale) : previous_(tavix::platform::timeScale()) {
    tavix::platform::setTimeScale(scale);
  }
  ~CompressedTime() { tavix::platform::setTimeScale(previous_); }
  CompressedTime(const CompressedTime&) = delete;
  CompressedTime& operator=(const CompressedTime&) = delete;

 private:
  double previous_;
};

}  // namespace tavix::testsupport
