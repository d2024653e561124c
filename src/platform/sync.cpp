#include "platform/sync.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/waitable.h"

namespace tavix::platform {

std::mutex& syncLock() {
  static std::mutex lock;
  return lock;
}

void Waitable::removeWaiter(Waiter* w) {
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

void Waitable::wakeWaiters() {
  for (Waiter* w : waiters_) w->wake.notify_one();
}

namespace {

class Event final : public Waitable {
 public:
  Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool signalled() const override { return signalled_; }
  void take() override {
    if (!manualReset_) signalled_ = false;
  }
  void set() {
    signalled_ = true;
    wakeWaiters();
  }
  void reset() { signalled_ = false; }

 private:
  bool manualReset_;
  bool signalled_;
};

class Semaphore final : public Waitable {
 public:
  Semaphore(long initial, long maximum) : count_(initial), maximum_(maximum) {}
  bool signalled() const override { return count_ > 0; }
  void take() override { --count_; }
  bool release(long n, long* previous) {
    if (n <= 0 || n > maximum_ - count_) return false;
    if (previous) *previous = count_;
    count_ += n;
    wakeWaiters();
    return true;
  }

 private:
  long count_;
  long maximum_;
};

// Checks the objects in order under the lock; the stop signal is looked at last, so a
// ready object wins over a stop request that arrived at the same time.
int takeFirstSignalled(const std::vector<Handle>& objects, const Handle& stop) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->signalled()) {
      objects[i]->take();
      return static_cast<int>(i);
    }
  }
  if (stop && stop->signalled()) return kWaitStopped;
  return kWaitTimeout;
}

int waitForAny(std::vector<Handle> objects, std::uint32_t ms, const Handle& stop) {
  const auto deadline = std::chrono::steady_clock::now() + realDuration(ms);
  Waiter waiter;
  std::unique_lock guard(syncLock());
  int result = takeFirstSignalled(objects, stop);
  if (result != kWaitTimeout || ms == 0) return result;

  for (auto& o : objects) o->addWaiter(&waiter);
  if (stop) stop->addWaiter(&waiter);
  while (result == kWaitTimeout) {
    if (ms == kInfinite) {
      waiter.wake.wait(guard);
    } else if (waiter.wake.wait_until(guard, deadline) == std::cv_status::timeout) {
      result = takeFirstSignalled(objects, stop);
      break;
    }
    result = takeFirstSignalled(objects, stop);
  }
  for (auto& o : objects) o->removeWaiter(&waiter);
  if (stop) stop->removeWaiter(&waiter);
  return result;
}

template <typename T>
T* as(const Handle& h) {
  return dynamic_cast<T*>(h.get());
}

}  // namespace

Handle createEvent(bool manualReset, bool initiallySignalled) {
  return std::make_shared<Event>(manualReset, initiallySignalled);
}

bool setEvent(const Handle& event) {
  auto* e = as<Event>(event);
  if (!e) return false;
  std::lock_guard guard(syncLock());
  e->set();
  return true;
}

bool resetEvent(const Handle& event) {
  auto* e = as<Event>(event);
  if (!e) return false;
  std::lock_guard guard(syncLock());
  e->reset();
  return true;
}

Handle createSemaphore(long initialCount, long maximumCount) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) return nullptr;
  return std::make_shared<Semaphore>(initialCount, maximumCount);
}

bool releaseSemaphore(const Handle& semaphore, long count, long* previousCount) {
  auto* s = as<Semaphore>(semaphore);
  if (!s) return false;
  std::lock_guard guard(syncLock());
  return s->release(count, previousCount);
}

int waitOne(const Handle& object, std::uint32_t ms) {
  if (!object) return kWaitFailed;
  return waitForAny({object}, ms, currentStopSignal());
}

int waitAny(std::span<const Handle> objects, std::uint32_t ms) {
  if (objects.empty()) return kWaitFailed;
  std::vector<Handle> held(objects.begin(), objects.end());
  for (const auto& h : held) {
    if (!h) return kWaitFailed;
  }
  return waitForAny(std::move(held), ms, currentStopSignal());
}

int waitIgnoringStop(const Handle& object, std::uint32_t ms) {
  if (!object) return kWaitFailed;
  return waitForAny({object}, ms, nullptr);
}

void closeHandle(Handle& object) { object.reset(); }

}  // namespace tavix::platform
