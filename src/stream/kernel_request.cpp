/*
 * Passes a request to the kernel thread through shared fields. The lock semaphore is waited on
 * without timeout, so one poster at a time writes the code and parameters before the message
 * semaphore is released to signal them.
 */
#include "stream/kernel_request.h"

#include "app/kernel_object.h"

namespace {

bool TakeBusLock(KernelObject& app) {
  return tavix::platform::waitOne(app.h_KernelMessageLockSemaphore, tavix::platform::kInfinite) == 0;
}

}  // namespace

bool PostKernelRequest(DWORD code) {
  KernelObject& app = *g_lpApp;
  // When the wait fails, no field is written and nothing is signalled.
  if (!TakeBusLock(app)) return false;
  app.dw_KernelMessage = code;
  tavix::platform::releaseSemaphore(app.h_KernelMessageSemaphore, 1);
  return true;
}

bool PostKernelRequest(DWORD code, std::uintptr_t param1, std::uintptr_t param2) {
  KernelObject& app = *g_lpApp;
  if (!TakeBusLock(app)) return false;
  app.dw_KernelMessage = code;
  app.dw_KernelMessageParam1 = param1;
  app.dw_KernelMessageParam2 = param2;
  tavix::platform::releaseSemaphore(app.h_KernelMessageSemaphore, 1);
  return true;
}
