/*
 * Guards shared HANDLE members with one process-wide mutex: copies, stores and take-outs all lock
 * it. Closing or ending a member first takes it out and resets it, so only the thread that took
 * the value closes or ends it.
 */
#include "app/worker_threads.h"

#include <mutex>

#include "platform/sync.h"
#include "platform/thread.h"

using tavix::platform::StartWorkerThread;

namespace tavix {

namespace {

// A function-local static, so the mutex exists before its first use from any thread.
std::mutex& handleLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

HANDLE CopyHandleMember(const HANDLE& member) {
  std::lock_guard guard(handleLock());
  return member;
}

void StoreHandleMember(HANDLE& member, HANDLE value) {
  std::lock_guard guard(handleLock());
  member = std::move(value);
}

HANDLE TakeHandleMember(HANDLE& member) {
  std::lock_guard guard(handleLock());
  HANDLE taken = std::move(member);
  member = nullptr;
  return taken;
}

void CloseHandleMember(HANDLE& member) {
  // The close runs after the lock is released, so it never holds up other members' copies.
  HANDLE taken = TakeHandleMember(member);
  tavix::platform::closeHandle(taken);
}

void EndThreadMember(HANDLE& member, DWORD ms) {
  HANDLE thread = TakeHandleMember(member);
  tavix::platform::endThread(thread, ms);
}

bool CreateEventMember(HANDLE& member, bool manualReset) {
  HANDLE event = platform::createEvent(manualReset, false);
  if (!event) return false;
  StoreHandleMember(member, std::move(event));
  return true;
}

bool StartThreadMember(HANDLE& member, DWORD& threadId, const char* name, DWORD (*procedure)(void*)) {
  HANDLE thread = StartWorkerThread(name, [procedure] { return procedure(nullptr); }, &threadId);
  if (!thread) return false;
  StoreHandleMember(member, std::move(thread));
  return true;
}

}  // namespace tavix
