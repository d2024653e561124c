#pragma once

namespace tavix::platform {

// Marks the calling thread's wait for another copy of the program (for its lock) while it lives: a
// pause made meanwhile can tell that wait from a lease's, and a window's close can end it at once,
// as the program's close ends every such wait.
class OtherCopyWait {
 public:
  OtherCopyWait();
  ~OtherCopyWait();
  OtherCopyWait(const OtherCopyWait&) = delete;
  OtherCopyWait& operator=(const OtherCopyWait&) = delete;

  // A window's close ended the wait.
  bool cut() const { return cut_; }

 private:
  friend bool cutOtherCopyWait();
  OtherCopyWait* outer_;
  bool cut_ = false;
};

// Whether the calling thread waits for another copy now.
bool inOtherCopyWait();
// Ends the calling thread's wait for another copy: a window closed during it. False when there is
// none.
bool cutOtherCopyWait();
// Whether the calling thread's wait for another copy has been ended so.
bool otherCopyWaitCut();

}  // namespace tavix::platform
