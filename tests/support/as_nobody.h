#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/ordinary_user.h"
#include "support/program_output.h"

namespace tavix::test {

// What a helper run as an ordinary user said: its exit code (nothing when it did not end by itself
// within the bound) and what it printed, without the last line end.
struct OrdinaryUserAnswer {
  std::optional<int> exitCode;
  std::string said;
};

// Such a helper's exit code when it cannot become the user it was asked to be.
inline constexpr int kOrdinaryUserUnavailable = 99;

// Whether this process may give its files to another user (user and group 65534), as only a root
// that may set any owner can: tried on a file of its own, since no user id tells it (the root of a
// user namespace may have no other user to give one to). Where it may, a helper can become that
// user too.
inline bool mayGiveFilesAway() {
  static const bool may = [] {
    std::string probe = (std::filesystem::temp_directory_path() / "tavix-owner-probe.XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    const bool given = ::fchown(fd, 65534, 65534) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return given;
  }();
  return may;
}

// The ordinary user a helper acts as here: user 65534 where this process may give files away,
// otherwise the user it is, without the powers of a root.
inline OrdinaryUser ordinaryUserHere() { return mayGiveFilesAway() ? OrdinaryUser::kNobody : OrdinaryUser::kSelf; }

// Runs the built helper `program` (as_nobody, or another that keeps its rules: it becomes the
// ordinary user first, user 65534 or with kAsSelfWord itself, prints its answer, and exits 99 when
// it cannot) as ordinaryUserHere() with `args` and waits for it to end, at most two minutes (a hung
// helper is killed).
inline OrdinaryUserAnswer runHelperAsOrdinaryUser(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{TAVIX_BIN_DIR "/" + program};
  if (ordinaryUserHere() == OrdinaryUser::kSelf) argv.emplace_back(kAsSelfWord);
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramOutput output = runForOutput(std::move(argv));
  OrdinaryUserAnswer answer{output.exitCode, std::move(output.printed)};
  if (answer.said.ends_with('\n')) answer.said.pop_back();
  return answer;
}

inline OrdinaryUserAnswer runAsOrdinaryUser(const std::vector<std::string>& args) {
  return runHelperAsOrdinaryUser("as_nobody", args);
}

}  // namespace tavix::test
