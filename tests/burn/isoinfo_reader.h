#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tavix::burn::test {

// Runs `program` (found on the PATH) with `args` and returns its standard output, or nothing when
// it failed or did not end within two minutes (it is killed then). Spawned, not forked, so the
// engine's threads in this process cannot hold the child; the pipe is close-on-exec, so no other
// child keeps its end open.
inline std::optional<std::string> RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (failed != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    ended = got <= 0;
  }
  ::close(out[0]);
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// Runs isoinfo (genisoimage, which shares no code with the writing libraries) on an image.
inline std::optional<std::string> RunIsoinfo(const std::vector<std::string>& args) { return RunProgram("isoinfo", args); }

// The image's volume id, from isoinfo's description of the primary volume.
inline std::string IsoVolumeId(const std::string& image) {
  const std::optional<std::string> text = RunIsoinfo({"-d", "-i", image});
  if (!text) return {};
  const std::string key = "Volume id: ";
  const std::size_t at = text->find(key);
  if (at == std::string::npos) return {};
  const std::size_t end = text->find('\n', at);
  return text->substr(at + key.size(), end - at - key.size());
}

// The Rock Ridge names of the image's root folder.
inline std::vector<std::string> IsoRootNames(const std::string& image) {
  std::vector<std::string> names;
  const std::optional<std::string> text = RunIsoinfo({"-R", "-f", "-i", image});
  if (!text) return names;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(start, end - start);
    if (line.size() > 1 && line[0] == '/' && line.find('/', 1) == std::string::npos) names.push_back(line.substr(1));
    start = end + 1;
  }
  return names;
}

// A file's bytes by its Rock Ridge path, or nothing.
inline std::optional<std::string> IsoFileBytes(const std::string& image, const std::string& path) {
  return RunIsoinfo({"-R", "-i", image, "-x", path});
}

// Whether the bytes read back are the expected ones; on a difference only sizes and the first
// differing offset are printed.
inline ::testing::AssertionResult SameBytes(const std::optional<std::string>& read, const std::string& want) {
  if (!read) return ::testing::AssertionFailure() << "the file could not be read back";
  if (*read == want) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < read->size() && at < want.size() && (*read)[at] == want[at]) ++at;
  return ::testing::AssertionFailure() << "read " << read->size() << " bytes, want " << want.size()
                                       << ", first difference at " << at;
}

}  // namespace tavix::burn::test
