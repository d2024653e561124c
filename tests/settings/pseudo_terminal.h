#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace tavix::test {

// A terminal, held open at both ends as a terminal window and its shell hold it.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      if (const char* name = ::ptsname(master_)) terminal_ = name;
    }
    if (!terminal_.empty()) shell_ = ::open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PseudoTerminal() {
    if (shell_ >= 0) ::close(shell_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal's own name (/dev/pts/N); empty when none could be made.
  const std::string& terminal() const { return terminal_; }

 private:
  int master_;
  int shell_ = -1;
  std::string terminal_;
};

}  // namespace tavix::test
