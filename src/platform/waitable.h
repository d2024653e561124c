#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/sync.h"

namespace tavix::platform {

// Every waitable object's state is guarded by one process-wide lock: waits on several
// objects at once stay simple and free of lock-order problems, and the program signals
// a few hundred times a second at most.
std::mutex& syncLock();

struct Waiter {
  std::condition_variable wake;
};

class Waitable {
 public:
  virtual ~Waitable() = default;

  // The rest is called with syncLock() held.
  virtual bool signalled() const = 0;
  // A wait succeeded on this object: take what the wait takes.
  virtual void take() {}

  void addWaiter(Waiter* w) { waiters_.push_back(w); }
  void removeWaiter(Waiter* w);
  void wakeWaiters();

 private:
  std::vector<Waiter*> waiters_;
};

// A wait that a stop request of the calling thread does not cut short, for the
// stopper itself.
int waitIgnoringStop(const Handle& object, std::uint32_t ms);

// The calling thread's own stop flag as a waitable, or null on a thread that this
// layer did not start.
Handle currentStopSignal();

}  // namespace tavix::platform
