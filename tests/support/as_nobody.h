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

// What a helper run as an ordinary user said: its exit code (nothing when it did not end by itself
// within the bound) and what it printed, without the last line end.
struct NobodyAnswer {
  std::optional<int> exitCode;
  std::string said;
};

// Such a helper's exit code when root here cannot become another user.
inline constexpr int kNobodyUnavailable = 99;

// Runs the built helper `program` (as_nobody, or another that keeps its rules: it becomes an ordinary
// user first, prints its answer, and exits 99 when it cannot) with `args` and waits for it to end,
// at most two minutes (a hung helper is killed).
inline NobodyAnswer runHelperAsNobody(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all{TAVIX_BIN_DIR "/" + program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  NobodyAnswer answer;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return answer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (failed != 0) {
    ::close(out[0]);
    return answer;
  }
  // Its output ends when it does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[256];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    ended = got == 0 || (got < 0 && errno != EINTR);
    if (got > 0) answer.said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (ended && WIFEXITED(status)) answer.exitCode = WEXITSTATUS(status);
  if (answer.said.ends_with('\n')) answer.said.pop_back();
  return answer;
}

inline NobodyAnswer runAsNobody(const std::vector<std::string>& args) { return runHelperAsNobody("as_nobody", args); }

}  // namespace tavix::test
