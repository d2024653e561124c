#include "gui/program_close.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/closing_notice.h"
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
  // Every wait for another copy of the program ends now, on whatever thread it runs.
  tavix::platform::noticeProgramClosing();
  g_cancelsEnd = tavix::platform::clockDeadlineAfter(kCloseCancelsMs);
  // A copy: a watch may go while another's stop is asked for.
  for (CloseWatch* watch : std::vector<CloseWatch*>(g_watches)) watch->closeBegan();
}

bool ProgramClosing() { return g_programClosing.load(); }

void EndProgramClose() {
  g_programClosing = false;
  tavix::platform::clearProgramClosing();
}

void WaitOutWorkerOfClose(const tavix::platform::Handle& worker, CloseCut cut) {
  if (cut == CloseCut::AfterCancels) {
    const double leftMs = g_cancelsEnd.nominalMs - static_cast<double>(tavix::platform::steadyMs());
    if (tavix::platform::waitOne(worker, static_cast<std::uint32_t>(std::max(leftMs, 0.0))) == 0) return;
  }
  if (cut != CloseCut::Never) tavix::platform::requestStop(worker);
  tavix::platform::waitOne(worker, tavix::platform::kInfinite);
}

void WaitOutWorkersOfClose() {
  for (const CloseWatch* watch : std::vector<CloseWatch*>(g_watches)) watch->waitOut();
}

CloseWatch::CloseWatch(tavix::platform::Handle worker, CloseCut cut) : worker_(std::move(worker)), cut_(cut) {
  // Local work too: the close at the display's end waits for it.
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
  cancelsEnd_ = std::make_unique<ClockTimer>([worker = worker_] { tavix::platform::requestStop(worker); });
  cancelsEnd_->start(g_cancelsEnd);
}

}  // namespace tavix::gui
