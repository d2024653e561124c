/*
 * Passes progress requests from any thread to a worker thread through two semaphores. done_,
 * starting at 1, admits one writer. request_, starting at 0, wakes the thread, which acts on the
 * stored code and value and then releases done_ for the next writer. Close marks the record closed
 * once and releases done_ so a blocked writer wakes. A mutex-guarded current record lets
 * WriteProgress reach the open sheet's record.
 */
#include "sysdlg/sheet/progress_status.h"

#include <mutex>

#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/worker_start.h"

namespace tp = tavix::platform;

namespace tavix::sysdlg {

ProgressStatus::ProgressStatus(std::function<void(bool)> repaint)
    : repaint_(std::move(repaint)), request_(tp::createSemaphore(0, 1)), done_(tp::createSemaphore(1, 1)) {}

ProgressStatus::~ProgressStatus() {
  Close();
  if (!thread_) return;
  // The code is stored before request_ is released, so the woken thread sees it and returns. The
  // wait then joins the thread before the members go.
  state_ = PROGRESS_END;
  tp::releaseSemaphore(request_);
  tp::waitOne(thread_, tp::kInfinite);
}

bool ProgressStatus::Start() {
  thread_ = tp::StartWorkerThread("ProgressThreadProc", [this] { return ThreadBody(); });
  if (!thread_) Close();
  return thread_ != nullptr;
}

void ProgressStatus::Write(int code, int value) {
  if (closed_) return;
  tp::waitOne(done_, tp::kInfinite);
  if (closed_) {
    // Passes the wake-up on to the next writer that waits.
    tp::releaseSemaphore(done_);
    return;
  }
  state_ = code;
  // Both values are stored before request_ wakes the thread, and no other writer can change them
  // until the thread releases done_.
  value_ = value;
  tp::releaseSemaphore(request_);
}

void ProgressStatus::Close() {
  // Only the first call releases done_.
  if (closed_.exchange(true)) return;
  tp::releaseSemaphore(done_);
}

DWORD ProgressStatus::ThreadBody() {
  for (;;) {
    // Once the thread ends no request is taken: writers waiting now, and later ones, return.
    if (tp::waitOne(request_, tp::kInfinite) != 0 || state_ == PROGRESS_END) {
      Close();
      return 0;
    }
    Act(state_, value_);
    tp::releaseSemaphore(done_);
  }
}

void ProgressStatus::Act(int code, int value) {
  switch (code) {
    case PROGRESS_SHOW:
      position_ = 0;
      shown_ = true;
      repaint_(false);
      break;
    case PROGRESS_RANGE:
      position_ = 0;
      range_ = value;
      break;
    case PROGRESS_POS:
      position_ = value;
      repaint_(false);
      break;
    case PROGRESS_HIDE:
      position_ = 0;
      shown_ = false;
      repaint_(true);
      break;
    // Unknown codes change nothing, but the thread still releases done_ after them.
    default:
      break;
  }
}

namespace {

std::mutex& CurrentLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<ProgressStatus>& Current() {
  static std::shared_ptr<ProgressStatus> current;
  return current;
}

}  // namespace

std::shared_ptr<ProgressStatus> CurrentProgressStatus() {
  std::lock_guard guard(CurrentLock());
  // Returns a copy, so the record stays alive while the caller writes, even if it is cleared
  // meanwhile.
  return Current();
}

void SetCurrentProgressStatus(std::shared_ptr<ProgressStatus> status) {
  std::lock_guard guard(CurrentLock());
  Current() = std::move(status);
}

void ClearCurrentProgressStatus(const ProgressStatus* status) {
  std::lock_guard guard(CurrentLock());
  // Comparing pointers keeps an older sheet from clearing a newer sheet's record.
  if (Current().get() == status) Current().reset();
}

void WriteProgress(int code, int value) {
  if (auto status = CurrentProgressStatus()) status->Write(code, value);
}

}  // namespace tavix::sysdlg
