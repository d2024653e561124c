// A display number taken as X servers take theirs, so that a test's X server never takes a display
// that another server holds, in this network namespace or any other, and never replaces or removes
// another server's files: a server started in a network namespace of its own finds every abstract
// socket name free, and would take any display whose socket file it can unlink.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace tavix::test::process {

// Where X servers keep the lock of display `number`, and its socket.
std::string DisplayLockFile(int number);
std::string DisplaySocketFile(int number);

// Display `number` held under the X lock-file rule: its lock file names the holding process in the
// servers' own form, written whole before it takes that name (by a link, as the servers make theirs),
// so a server reads the holder and leaves the display to it while the holder lives. A display with a
// lock file or a socket file, of a server running or one that ended, is not taken: the files stay as
// they are. The lock file goes with the object.
class DisplayLock {
 public:
  // The lock of display `number`, or nothing when the display is in use.
  static std::unique_ptr<DisplayLock> Take(int number);
  ~DisplayLock();
  DisplayLock(const DisplayLock&) = delete;
  DisplayLock& operator=(const DisplayLock&) = delete;

  int number() const { return number_; }
  // As DISPLAY names it.
  std::string display() const { return ":" + std::to_string(number_); }
  // From now on the lock names `holder`, the server that took the display; the file is replaced whole.
  bool handTo(pid_t holder) const;

 private:
  explicit DisplayLock(int number) : number_(number) {}
  int number_;
};

// The lock of the first display from `first` on that is not in use, of `tries` at most.
std::unique_ptr<DisplayLock> TakeFreeDisplay(int first, int tries);

}  // namespace tavix::test::process
