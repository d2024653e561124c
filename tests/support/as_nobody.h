#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_output.h"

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
  std::vector<std::string> argv{TAVIX_BIN_DIR "/" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramOutput output = runForOutput(std::move(argv));
  NobodyAnswer answer{output.exitCode, std::move(output.printed)};
  if (answer.said.ends_with('\n')) answer.said.pop_back();
  return answer;
}

inline NobodyAnswer runAsNobody(const std::vector<std::string>& args) { return runHelperAsNobody("as_nobody", args); }

}  // namespace tavix::test
