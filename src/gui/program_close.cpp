#include "gui/program_close.h"

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace tavix::gui {
namespace {

// Read by workers that queue boxes as well as by the GUI thread.
std::atomic<bool> g_programClosing{false};
// The rest is the GUI thread's own.
tavix::platform::ClockDeadline g_cancelsEnd;
std::vector<CloseWatch*> g_watches;

}  // namespace

void BeginProgramClose() {
  if (g_programClosing.exchange(true)) return;
  g_cancelsEnd = tavix::platform::clockDeadlineAfter(kCloseCancelsMs);
  // A copy: a watch may go while another's stop is asked for.
  for (CloseWatch* watch : std::vector<CloseWatch*>(g_watches)) watch->closeBegan();
}

bool ProgramClosing() { return g_programClosing.load(); }

void EndProgramClose() { g_programClosing = false; }

CloseWatch::CloseWatch(tavix::platform::Handle worker, CloseCut cut) : worker_(std::move(worker)), cut_(cut) {
  if (cut_ == CloseCut::Never) return;
  g_watches.push_back(this);
  if (ProgramClosing()) closeBegan();
}

CloseWatch::~CloseWatch() { std::erase(g_watches, this); }

void CloseWatch::closeBegan() {
  if (cut_ == CloseCut::Stop) {
    tavix::platform::requestStop(worker_);
    return;
  }
  if (cut_ != CloseCut::AfterCancels || cancelsEnd_) return;
  // On the program's clock, as every other timed wait: looked at again each slice.
  cancelsEnd_ = std::make_unique<QTimer>();
  cancelsEnd_->setSingleShot(true);
  QObject::connect(cancelsEnd_.get(), &QTimer::timeout, cancelsEnd_.get(), [this] { lookAtCancelsEnd(); });
  lookAtCancelsEnd();
}

void CloseWatch::lookAtCancelsEnd() {
  if (tavix::platform::deadlineReached(g_cancelsEnd)) {
    tavix::platform::requestStop(worker_);
    return;
  }
  const auto slice = std::chrono::ceil<std::chrono::milliseconds>(tavix::platform::sliceUntil(g_cancelsEnd));
  cancelsEnd_->start(static_cast<int>(slice.count()));
}

}  // namespace tavix::gui
