#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tavix::burn::test {

// The child's answer when root here cannot give up its rights (root of a user namespace may have no
// other user to become), so nothing is read-only to it.
inline constexpr int kCannotDropRights = 99;
// The child did not end within the bound and was killed.
inline constexpr int kChildHung = -1;

// Runs `body` in a child process that first gives up root's rights (user and group 65534) and
// gives its result as the exit code (0-98).
inline int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return kChildHung;
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(kCannotDropRights);
    _exit(body());
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return kChildHung;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kChildHung;
}

}  // namespace tavix::burn::test
