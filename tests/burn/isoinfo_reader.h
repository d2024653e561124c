#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavix::burn::test {

// Runs `program` (found on the PATH) with `args` and returns its standard output, or nothing when
// it failed.
inline std::optional<std::string> RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execvp(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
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
