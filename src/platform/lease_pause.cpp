#include "platform/lease_pause.h"

#include "platform/thread.h"

namespace tavix::platform {

bool pauseForLease(std::uint32_t ms) { return sleepMs(ms); }

}  // namespace tavix::platform
