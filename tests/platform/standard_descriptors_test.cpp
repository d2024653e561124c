#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a child started with the closed descriptors in `closed` found: each bit set is a failed
// check (the descriptors 0-2 not /dev/null, or a new pipe on one of them).
int runWithClosed(const int* closed, int count) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls: the test program has threads.
    for (int i = 0; i < count; ++i) ::close(closed[i]);
    tavix::platform::OpenStandardDescriptors();
    int failed = 0;
    struct stat null {};
    if (::stat("/dev/null", &null) != 0) _exit(64);
    for (int fd = 0; fd <= 2; ++fd) {
      struct stat st {};
      if (::fstat(fd, &st) != 0 || st.st_rdev != null.st_rdev) {
        // Only a descriptor the test closed must have become /dev/null.
        for (int i = 0; i < count; ++i) failed |= closed[i] == fd ? 1 << fd : 0;
      }
    }
    int ends[2];
    if (::pipe(ends) != 0 || ends[0] <= 2 || ends[1] <= 2) failed |= 8;
    _exit(failed);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullBeforeAnythingElseTakesThem) {
  struct Case {
    const char* what;
    int closed[3];
    int count;
  };
  const Case cases[] = {{"stdout and stderr", {1, 2}, 2}, {"stdin", {0}, 1}, {"all three", {0, 1, 2}, 3}, {"none", {}, 0}};
  for (const auto& c : cases) EXPECT_EQ(runWithClosed(c.closed, c.count), 0) << c.what;
}

}  // namespace
