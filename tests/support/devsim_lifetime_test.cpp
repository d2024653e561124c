#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/devsim_fixture.h"

using tavix::testsupport::Devsim;

namespace {

// Far beyond the moment the simulator needs to see its input end.
constexpr int kGoneWithinMs = 20000;

enum Outcome { kGone = 0, kNoSimulator = 1, kStillRunning = 2 };

// Reads the simulator's process id from the holder, within the bound.
pid_t readPid(int fd) {
  pollfd ready{fd, POLLIN, 0};
  pid_t pid = -1;
  if (::poll(&ready, 1, kGoneWithinMs) != 1 || ::read(fd, &pid, sizeof pid) != sizeof pid) return -1;
  return pid;
}

// Runs in a process of its own that takes in the orphans below it: a holder process starts
// a simulator through the fixture and is killed; the simulator must end by itself.
Outcome killTheHolder() {
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  int report[2];
  if (::pipe(report) != 0) return kNoSimulator;
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(report[0]);
    Devsim devsim;
    const pid_t pid = devsim.started() ? devsim.pid() : -1;
    if (::write(report[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  const pid_t simulator = readPid(report[0]);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  if (simulator <= 0) return kNoSimulator;
  // Orphaned, the simulator is this process's child now: its end can be waited for.
  const int handle = static_cast<int>(::syscall(SYS_pidfd_open, simulator, 0));
  pollfd ended{handle, POLLIN, 0};
  const bool gone = handle >= 0 && ::poll(&ended, 1, kGoneWithinMs) == 1;
  if (!gone) ::kill(simulator, SIGKILL);
  ::waitpid(simulator, nullptr, 0);
  return gone ? kGone : kStillRunning;
}

TEST(DevsimLifetime, TheSimulatorEndsWithTheProcessThatStartedIt) {
  const pid_t keeper = ::fork();
  ASSERT_GE(keeper, 0);
  if (keeper == 0) ::_exit(killTheHolder());
  int status = 0;
  ASSERT_EQ(::waitpid(keeper, &status, 0), keeper);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kGone) << "1: no simulator started, 2: it outlived its holder";
}

}  // namespace
