#include "sysdlg/pages/dvr/detection_preview.h"

#include "app/kernel_object.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/worker_start.h"

namespace tp = tavix::platform;

namespace tavix::sysdlg {
namespace {

// The thread wakes on the stop request at once; the bound only shapes the slow-stop log line.
constexpr std::uint32_t kStopWaitMs = 100;

}  // namespace

DetectionPreview::DetectionPreview(KernelObject& app, std::function<void()> arrived)
    : app_(app), arrived_(std::move(arrived)) {}

DetectionPreview::~DetectionPreview() { Stop(); }

bool DetectionPreview::Start() {
  Stop();
  // The one semaphore stays; only a count the drawing left for a withdrawn request is taken. With
  // the request down the drawing releases at most once more, so this ends.
  const HANDLE ready = tavix::CopyHandleMember(app_.h_PreviewReadySemaphore);
  app_.f_PreviewRequest = 0;
  while (ready && tp::waitOne(ready, 0) == 0) {
  }
  if (!ready) return false;
  thread_ = tp::StartWorkerThread("DetectionPreviewThread", [this, ready] { return Run(ready); });
  return static_cast<bool>(thread_);
}

void DetectionPreview::Stop() {
  if (!thread_) return;
  // Asked to stop before the request goes down, so a thread that finds the request down knows why.
  tp::requestStop(thread_);
  app_.f_PreviewRequest = 0;
  tp::endThread(thread_, kStopWaitMs);
}

std::optional<PreviewPicture> DetectionPreview::picture() const {
  std::lock_guard guard(lock_);
  return picture_;
}

DWORD DetectionPreview::Run(const HANDLE& ready) {
  for (;;) {
    // A stop that came while the last picture was reduced is not followed by a new request; one
    // that comes while the request goes up takes it down again, as Stop() may have lowered it already.
    if (tp::stopRequested()) return 0;
    app_.f_PreviewRequest = 1;
    if (tp::stopRequested()) {
      app_.f_PreviewRequest = 0;
      return 0;
    }
    // The drawing copies the picture, then takes the request down, then releases the semaphore. A
    // count that comes while the request is still up was left for an earlier one: the buffer may be
    // written again right now, so it is not read.
    do {
      if (tp::waitOne(ready, tp::kInfinite) != 0) return 0;
    } while (app_.f_PreviewRequest.load() != 0);
    if (tp::stopRequested()) return 0;
    const int width = app_.w_PreviewWidth, height = app_.w_PreviewHeight;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
    if (!app_.lp_PreviewBuffer || bytes == 0 || bytes > tavix::app::kPreviewBufferSize) continue;
    PreviewPicture reduced = ReducePreview({app_.lp_PreviewBuffer, bytes}, width, height);
    {
      std::lock_guard guard(lock_);
      picture_ = std::move(reduced);
    }
    arrived_();
  }
}

}  // namespace tavix::sysdlg
