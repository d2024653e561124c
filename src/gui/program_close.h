#pragma once

#include <memory>

#include "gui/clock_timer.h"
#include "platform/sync.h"

namespace tavix::gui {

// The program is ending on a signal. Set before any window is closed for it, so a dialog
// or box that closes then is not taken for the user's Cancel: from then on no message box
// and no nested dialog opens (a question is answered No, a dialog Rejected), and every
// handler that waited asks here before it goes on. The workers the windows wait on learn
// of it at once, as their CloseWatch says.
void BeginProgramClose();
bool ProgramClosing();
// Clears the state for a program that runs its windows again in one process (the tests).
void EndProgramClose();

// What the program's close does to a worker a window waits on.
enum class CloseCut {
  // An exchange with the device (or a pause between exchanges): asked to stop at once, so its
  // socket waits and sleeps wake.
  Stop,
  // A Cancel's request that stops or undoes work on the device: it goes on, also when it starts
  // while the program closes, until the close's time for such requests is up.
  AfterCancels,
  // Local work the close path needs whole (a teardown, the end of another worker).
  Never,
};

// How long after the close began the Cancels' requests may take, all of them together, on the
// program's clock; the process still has to end its threads and save its settings within the
// close's 3 s.
inline constexpr int kCloseCancelsMs = 1500;

// Waits on the GUI thread for `worker` without an event loop, as the program's close reaches it
// (the display has gone, so no loop may run): asked to stop at once (Stop), once the close's time
// for the Cancels' requests is up (AfterCancels), or waited for whole (Never). Called while the
// program is closing.
void WaitOutWorkerOfClose(const tavix::platform::Handle& worker, CloseCut cut);
// The same for the worker of every wait under way (the waits the display's end came in).
void WaitOutWorkersOfClose();

// While it lives, the program's close reaches `worker` as `cut` says (at once when the program
// is closing already). Made and dropped on the GUI thread.
class CloseWatch {
 public:
  CloseWatch(tavix::platform::Handle worker, CloseCut cut);
  ~CloseWatch();
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;

  void closeBegan();
  void waitOut() const { WaitOutWorkerOfClose(worker_, cut_); }

 private:
  tavix::platform::Handle worker_;
  CloseCut cut_;
  std::unique_ptr<ClockTimer> cancelsEnd_;
};

}  // namespace tavix::gui
