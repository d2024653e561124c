#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace tavix::platform {

// Events, semaphores and threads share one handle type, so one wait can watch any mix
// of them. A handle is shared: an object stays alive while a thread waits on it, even
// when its owner closes its own handle meanwhile. A null handle fails at once on wait
// and set; closing it does nothing.
class Waitable;
using Handle = std::shared_ptr<Waitable>;

constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

// Results of waitOne and waitAny besides the index of the signalled object.
constexpr int kWaitTimeout = -1;
constexpr int kWaitFailed = -2;
// The calling worker thread was asked to stop while it waited.
constexpr int kWaitStopped = -3;

Handle createEvent(bool manualReset, bool initiallySignalled);
bool setEvent(const Handle& event);
bool resetEvent(const Handle& event);

// A semaphore never counts above its maximum: a release that would pass it fails and
// changes nothing.
Handle createSemaphore(long initialCount, long maximumCount);
bool releaseSemaphore(const Handle& semaphore, long count = 1, long* previousCount = nullptr);

// Waits until the object is signalled (0), `ms` elapse or the calling worker thread is
// asked to stop. A successful wait takes one count of a semaphore and resets an
// auto-reset event.
int waitOne(const Handle& object, std::uint32_t ms);

// Waits until any object is signalled and returns the lowest signalled index; only
// that object is taken. Fails at once when any handle is null.
int waitAny(std::span<const Handle> objects, std::uint32_t ms);

// Drops the caller's reference and sets the handle to null.
void closeHandle(Handle& object);

}  // namespace tavix::platform
