#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_output.h"

namespace tavix::burn::test {

// Runs `program` (found on the PATH) with `args` and returns its standard output, or nothing when
// it failed or did not end within the bound.
inline std::optional<std::string> RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  tavix::test::ProgramOutput output = tavix::test::runForOutput(std::move(argv), true);
  if (output.exitCode != 0) return std::nullopt;
  return std::move(output.printed);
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
