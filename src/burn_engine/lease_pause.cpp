// The engine plugin carries the program's file reader but not its threads or clock: its pause
// between two tries of a leased file is a plain sleep.
#include "platform/lease_pause.h"

#include <chrono>
#include <thread>

namespace tavix::platform {

bool pauseForLease(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

}  // namespace tavix::platform
