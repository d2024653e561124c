#include "platform/other_copy_wait.h"

namespace tavix::platform {
namespace {

// Each thread's own: a window's close ends only the wait of the thread the windows run on.
thread_local OtherCopyWait* t_wait = nullptr;

}  // namespace

OtherCopyWait::OtherCopyWait() : outer_(t_wait) { t_wait = this; }

OtherCopyWait::~OtherCopyWait() { t_wait = outer_; }

bool inOtherCopyWait() { return t_wait != nullptr; }

bool cutOtherCopyWait() {
  if (!t_wait) return false;
  t_wait->cut_ = true;
  return true;
}

bool otherCopyWaitCut() { return t_wait != nullptr && t_wait->cut(); }

}  // namespace tavix::platform
