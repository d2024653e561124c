#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace tavix::platform {
namespace {

// What the program ignores for itself (a closed pipe on stdout or stderr, a file-size limit); an
// ignored signal would otherwise pass through exec to the child.
constexpr int kIgnoredForThisProgram[] = {SIGPIPE, SIGXFSZ};

struct RunnerState {
  std::mutex lock;
  ProcessRunner runner;
};

RunnerState& runnerState() {
  static RunnerState s;
  return s;
}

}  // namespace

int spawnProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::vector<std::string>* environment) {
  std::vector<std::string> argvStrings;
  argvStrings.reserve(args.size() + 1);
  argvStrings.push_back(program.string());
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = environment ? *environment : std::vector<std::string>{};
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return 0;
  // A session of its own, without the client's terminal: a Ctrl-C there is not meant for it, and
  // under "stty tostop" its first line to stderr would stop it. Nothing reads the terminal for it.
  // The signals this program ignores for itself are the child's to take as it starts with them.
  sigset_t ownIgnores;
  sigemptyset(&ownIgnores);
  for (const int signal : kIgnoredForThisProgram) sigaddset(&ownIgnores, signal);
  posix_spawnattr_setsigdefault(&attributes, &ownIgnores);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    posix_spawnattr_destroy(&attributes);
    return 0;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argvStrings.front().c_str(), &actions, &attributes, argv.data(),
                                 environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return 0;
  // Reap the child when it ends so it does not linger as a zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return pid;
}

bool startProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
  ProcessRunner runner;
  {
    auto& s = runnerState();
    std::lock_guard guard(s.lock);
    runner = s.runner;
  }
  return runner ? runner(program, args) : spawnProcess(program, args) != 0;
}

void setProcessRunner(ProcessRunner runner) {
  auto& s = runnerState();
  std::lock_guard guard(s.lock);
  s.runner = std::move(runner);
}

}  // namespace tavix::platform
