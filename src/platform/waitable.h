#pragma once

#include <mutex>
#include <vector>

#include "platform/sync.h"

namespace tavix::platform {

// Every waitable object's state is guarded by one process-wide lock: a wait on several
// objects checks and takes them in one step, free of lock-order problems. The lock is
// held only to change state and to hand signalled objects to waiting threads; the
// threads are woken after it is released.
std::mutex& syncLock();

class Parker;
struct WaitNode;

// Threads handed an object while the lock was held, woken once it is released.
class WakeList {
 public:
  void add(Parker* parker);
  void wakeAll();

 private:
  static constexpr int kInline = 16;
  Parker* inline_[kInline];
  int count_ = 0;
  std::vector<Parker*> more_;
};

class Waitable {
 public:
  enum class Kind { Event, Semaphore, Thread };

  explicit Waitable(Kind kind) : kind_(kind) {}
  virtual ~Waitable() = default;
  Waitable(const Waitable&) = delete;
  Waitable& operator=(const Waitable&) = delete;

  Kind kind() const { return kind_; }

  // The rest is called with syncLock() held.
  virtual bool signalled() const = 0;
  // A wait succeeded on this object: take what the wait takes.
  virtual void take() {}

  // Changes the state under the lock, hands the object to the waiting threads it now
  // satisfies (oldest first, while it stays signalled) and wakes only those.
  template <typename Change>
  void signal(Change change) {
    WakeList woken;
    {
      std::lock_guard guard(syncLock());
      change();
      grantWaiters(woken);
    }
    woken.wakeAll();
  }

  void append(WaitNode* node);
  void unlink(WaitNode* node);

 private:
  void grantWaiters(WakeList& woken);

  Kind kind_;
  WaitNode* head_ = nullptr;
  WaitNode* tail_ = nullptr;
};

// A wait that a stop request of the calling thread does not cut short, for the
// stopper itself.
int waitIgnoringStop(const Handle& object, std::uint32_t ms);

// Sleeps `ms` on the program's clock; only the time ends it.
void sleepIgnoringStop(std::uint32_t ms);

// The calling thread's own stop flag as a waitable, or null on a thread that this
// layer did not start.
Handle currentStopSignal();
Waitable* currentStopObject();

}  // namespace tavix::platform
