#include "platform/sync.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>

#include "platform/clock.h"
#include "platform/waitable.h"

namespace tavix::platform {

std::mutex& syncLock() {
  static std::mutex lock;
  return lock;
}

// Puts one thread to sleep until another hands it an object. A wake-up that comes late,
// after the wait it was meant for has ended, only makes a later wait look again once.
class Parker {
 public:
  void unpark() {
    if (token_.exchange(1, std::memory_order_release) == 0) futex(FUTEX_WAKE_PRIVATE, 1, nullptr);
  }

  // True when woken; false when the deadline (nullptr: none) passed first.
  bool park(const timespec* deadline) {
    for (;;) {
      if (token_.exchange(0, std::memory_order_acquire) == 1) return true;
      if (futex(FUTEX_WAIT_BITSET_PRIVATE, 0, deadline) != 0 && errno == ETIMEDOUT)
        return token_.exchange(0, std::memory_order_acquire) == 1;
    }
  }

  Parker* nextFree = nullptr;

 private:
  long futex(int operation, std::uint32_t value, const timespec* deadline) {
    static_assert(sizeof(token_) == sizeof(std::uint32_t));
    // A bitset wait takes an absolute deadline on the monotonic clock, which steady_clock reads.
    return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&token_), operation, value, deadline, nullptr,
                   FUTEX_BITSET_MATCH_ANY);
  }

  std::atomic<std::uint32_t> token_{0};
};

namespace {

// Parkers are never freed: a thread's goes back to the pool when the thread ends, so a
// late wake-up always lands on a live one.
struct ParkerPool {
  std::mutex lock;
  Parker* free = nullptr;
};

ParkerPool& parkerPool() {
  static auto* pool = new ParkerPool;
  return *pool;
}

class ThreadParker {
 public:
  ThreadParker() {
    auto& pool = parkerPool();
    std::lock_guard guard(pool.lock);
    if (pool.free) {
      parker_ = pool.free;
      pool.free = parker_->nextFree;
    } else {
      parker_ = new Parker;
    }
  }
  ~ThreadParker() {
    auto& pool = parkerPool();
    std::lock_guard guard(pool.lock);
    parker_->nextFree = pool.free;
    pool.free = parker_;
  }
  ThreadParker(const ThreadParker&) = delete;
  ThreadParker& operator=(const ThreadParker&) = delete;
  Parker* get() const { return parker_; }

 private:
  Parker* parker_;
};

thread_local ThreadParker tParker;

constexpr int kPending = INT_MIN;

}  // namespace

// One thread's wait: the objects it watches, each through a node in that object's queue,
// and the result a signalling thread hands it.
struct Waiter {
  std::atomic<int> result{kPending};
  Parker* parker = nullptr;
  WaitNode* nodes = nullptr;
  int count = 0;
};

struct WaitNode {
  Waiter* waiter;
  Waitable* object;
  int index;  // in the caller's list, or kWaitStopped for the stop signal
  WaitNode* prev = nullptr;
  WaitNode* next = nullptr;
};

void WakeList::add(Parker* parker) {
  if (count_ < kInline) {
    inline_[count_++] = parker;
  } else {
    more_.push_back(parker);
  }
}

void WakeList::wakeAll() {
  for (int i = 0; i < count_; ++i) inline_[i]->unpark();
  for (Parker* p : more_) p->unpark();
}

void Waitable::append(WaitNode* node) {
  node->prev = tail_;
  node->next = nullptr;
  (tail_ ? tail_->next : head_) = node;
  tail_ = node;
}

void Waitable::unlink(WaitNode* node) {
  (node->prev ? node->prev->next : head_) = node->next;
  (node->next ? node->next->prev : tail_) = node->prev;
}

// A waiting thread never has a signalled object: each change that signals one hands it on
// at once. So the oldest waiter gets this object, and it is the lowest signalled index of
// that waiter's list.
void Waitable::grantWaiters(WakeList& woken) {
  while (head_ && signalled()) {
    const WaitNode* node = head_;
    Waiter* waiter = node->waiter;
    const int index = node->index;
    if (index >= 0) take();
    for (int i = 0; i < waiter->count; ++i) waiter->nodes[i].object->unlink(&waiter->nodes[i]);
    Parker* parker = waiter->parker;
    // From here on the waiter may return and its nodes are gone.
    waiter->result.store(index, std::memory_order_release);
    woken.add(parker);
  }
}

namespace {

class Event final : public Waitable {
 public:
  static constexpr Kind kKind = Kind::Event;
  Event(bool manualReset, bool signalled) : Waitable(kKind), manualReset_(manualReset), signalled_(signalled) {}
  bool signalled() const override { return signalled_; }
  void take() override {
    if (!manualReset_) signalled_ = false;
  }
  void set() { signalled_ = true; }
  void reset() { signalled_ = false; }

 private:
  bool manualReset_;
  bool signalled_;
};

class Semaphore final : public Waitable {
 public:
  static constexpr Kind kKind = Kind::Semaphore;
  Semaphore(long initial, long maximum) : Waitable(kKind), count_(initial), maximum_(maximum) {}
  bool signalled() const override { return count_ > 0; }
  void take() override { --count_; }
  bool release(long n, long* previous) {
    if (n <= 0 || n > maximum_ - count_) return false;
    if (previous) *previous = count_;
    count_ += n;
    return true;
  }

 private:
  long count_;
  long maximum_;
};

template <typename T>
T* as(const Handle& h) {
  return h && h->kind() == T::kKind ? static_cast<T*>(h.get()) : nullptr;
}

// The handles of one wait, held so that every object stays alive until the wait ends even
// when its owner closes it meanwhile; short lists live on the stack.
class HeldObjects {
 public:
  explicit HeldObjects(std::span<const Handle> objects) : count_(static_cast<int>(objects.size())) {
    if (objects.size() > kInline) {
      more_.assign(objects.begin(), objects.end());
      moreObjects_.resize(objects.size());
      objects_ = moreObjects_.data();
    } else {
      std::copy(objects.begin(), objects.end(), inline_.begin());
    }
    const Handle* handles = more_.empty() ? inline_.data() : more_.data();
    for (int i = 0; i < count_; ++i) {
      objects_[i] = handles[i].get();
      if (!objects_[i]) anyNull_ = true;
    }
  }
  bool anyNull() const { return anyNull_; }
  Waitable* const* objects() const { return objects_; }
  int count() const { return count_; }

 private:
  static constexpr std::size_t kInline = 8;
  std::array<Handle, kInline> inline_;
  std::array<Waitable*, kInline> inlineObjects_{};
  std::vector<Handle> more_;
  std::vector<Waitable*> moreObjects_;
  Waitable** objects_ = inlineObjects_.data();
  int count_;
  bool anyNull_ = false;
};

// Checks the objects in order under the lock; the stop signal is looked at last, so a
// ready object wins over a stop request that arrived at the same time.
int takeFirstSignalled(Waitable* const* objects, int count, const Waitable* stop) {
  for (int i = 0; i < count; ++i) {
    if (objects[i]->signalled()) {
      objects[i]->take();
      return i;
    }
  }
  if (stop && stop->signalled()) return kWaitStopped;
  return kWaitTimeout;
}

timespec realMomentAfter(std::chrono::nanoseconds wait) {
  const auto at = std::chrono::steady_clock::now() + wait;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

bool parkUntil(Parker& parker, ClockDeadline deadline) {
  const timespec end = realMomentAfter(realTimeUntil(deadline));
  return parker.park(&end);
}

int waitForAny(Waitable* const* objects, int count, Waitable* stop, std::uint32_t ms) {
  constexpr int kInlineNodes = 9;
  const ClockDeadline deadline = ms != 0 && ms != kInfinite ? clockDeadlineAfter(ms) : ClockDeadline{};
  const int nodeCount = count + (stop ? 1 : 0);
  std::array<WaitNode, kInlineNodes> inlineNodes;
  std::vector<WaitNode> moreNodes(nodeCount > kInlineNodes ? nodeCount : 0);
  Waiter waiter;
  waiter.nodes = moreNodes.empty() ? inlineNodes.data() : moreNodes.data();
  waiter.count = nodeCount;
  waiter.parker = tParker.get();

  std::unique_lock guard(syncLock());
  const int ready = takeFirstSignalled(objects, count, stop);
  if (ready != kWaitTimeout || ms == 0) return ready;
  for (int i = 0; i < count; ++i) waiter.nodes[i] = WaitNode{&waiter, objects[i], i};
  if (stop) waiter.nodes[count] = WaitNode{&waiter, stop, kWaitStopped};
  for (int i = 0; i < nodeCount; ++i) waiter.nodes[i].object->append(&waiter.nodes[i]);
  guard.unlock();

  // A wait with a time-out parks until the real moment its deadline has now, and once more
  // when a change of scale moves that moment. Watched before the first moment is worked
  // out, so a change in between only makes the park return at once.
  std::optional<ScaleWatch> watch;
  if (ms != kInfinite) watch.emplace([parker = waiter.parker] { parker->unpark(); });
  for (;;) {
    const bool woken = ms == kInfinite ? waiter.parker->park(nullptr) : parkUntil(*waiter.parker, deadline);
    const int result = waiter.result.load(std::memory_order_acquire);
    if (result != kPending) return result;
    if (!woken && deadlineReached(deadline)) {
      // Gone before the waits' lock is taken again: a change of scale calls the wakes under the
      // watches' lock, and a wake may take the waits' lock.
      watch.reset();
      guard.lock();
      const int late = waiter.result.load(std::memory_order_relaxed);
      if (late != kPending) return late;
      for (int i = 0; i < nodeCount; ++i) waiter.nodes[i].object->unlink(&waiter.nodes[i]);
      return kWaitTimeout;
    }
  }
}

}  // namespace

Handle createEvent(bool manualReset, bool initiallySignalled) {
  return std::make_shared<Event>(manualReset, initiallySignalled);
}

bool setEvent(const Handle& event) {
  auto* e = as<Event>(event);
  if (!e) return false;
  e->signal([e] { e->set(); });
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
  bool released = false;
  s->signal([&] { released = s->release(count, previousCount); });
  return released;
}

int waitOne(const Handle& object, std::uint32_t ms) {
  if (!object) return kWaitFailed;
  const Handle held = object;
  Waitable* raw = held.get();
  return waitForAny(&raw, 1, currentStopObject(), ms);
}

int waitAny(std::span<const Handle> objects, std::uint32_t ms) {
  if (objects.empty()) return kWaitFailed;
  const HeldObjects held(objects);
  if (held.anyNull()) return kWaitFailed;
  return waitForAny(held.objects(), held.count(), currentStopObject(), ms);
}

int waitIgnoringStop(const Handle& object, std::uint32_t ms) {
  if (!object) return kWaitFailed;
  const Handle held = object;
  Waitable* raw = held.get();
  return waitForAny(&raw, 1, nullptr, ms);
}

void sleepIgnoringStop(std::uint32_t ms) { waitForAny(nullptr, 0, nullptr, ms); }

void closeHandle(Handle& object) { object.reset(); }

}  // namespace tavix::platform
