#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tavix::test {

// What a program a test ran printed, and its exit code (nothing when it did not end by itself
// within the bound, or could not be started).
struct ProgramOutput {
  std::optional<int> exitCode;
  std::string printed;
};

// Runs `argv` (argv[0] a path, or a name looked up on the PATH when `searchPath`) and collects its
// standard output until it ends, at most `bound` (a hung program is killed). Spawned, not
// forked, so threads of the test program cannot hold the child; the pipe is close-on-exec, so no
// other child keeps its end open.
inline ProgramOutput runForOutput(std::vector<std::string> argv, bool searchPath = false,
                                  std::chrono::milliseconds bound = std::chrono::minutes(2)) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  ProgramOutput output;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int failed = searchPath ? ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                                : ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (failed != 0) {
    ::close(out[0]);
    return output;
  }
  // Its output ends when it does.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[65536];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    ended = got == 0 || (got < 0 && errno != EINTR);
    if (got > 0) output.printed.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (ended && WIFEXITED(status)) output.exitCode = WEXITSTATUS(status);
  return output;
}

}  // namespace tavix::test
