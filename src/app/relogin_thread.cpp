#include "app/relogin_thread.h"

#include <mutex>

#include "app/kernel_object.h"
#include "app/worker_threads.h"

namespace {

// Serialises starting and ending the re-login thread: the kernel thread and the main
// window both start it.
std::mutex& reloginLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

DWORD ReLoginThread(void*) { return 0; }

bool StartReLoginThread() {
  std::lock_guard guard(reloginLock());
  KernelObject& app = *g_lpApp;
  EndThreadMember(app.h_ReLoginThread, 30);
  HANDLE thread = StartWorkerThread("ReLoginThread", [] { return ReLoginThread(nullptr); }, &app.dw_ReLoginThreadId);
  if (!thread) return false;
  StoreHandleMember(app.h_ReLoginThread, std::move(thread));
  return true;
}

void EndReLoginThread(DWORD ms) {
  std::lock_guard guard(reloginLock());
  EndThreadMember(g_lpApp->h_ReLoginThread, ms);
}

bool ConnectSession() {
  if (g_lpApp->f_SessionActive) return false;
  return StartReLoginThread();
}
