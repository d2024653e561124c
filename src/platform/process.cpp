#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace tavix::platform {
namespace {

bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> argvStrings;
  argvStrings.reserve(args.size() + 1);
  argvStrings.push_back(program.string());
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, argvStrings.front().c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reap the child when it ends so it does not linger as a zombie.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

struct RunnerState {
  std::mutex lock;
  ProcessRunner runner;
};

RunnerState& runnerState() {
  static RunnerState s;
  return s;
}

}  // namespace

bool startProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
  ProcessRunner runner;
  {
    auto& s = runnerState();
    std::lock_guard guard(s.lock);
    runner = s.runner;
  }
  return runner ? runner(program, args) : spawnDetached(program, args);
}

void setProcessRunner(ProcessRunner runner) {
  auto& s = runnerState();
  std::lock_guard guard(s.lock);
  s.runner = std::move(runner);
}

}  // namespace tavix::platform
