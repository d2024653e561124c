#include "settings/debug_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <string_view>

#include "settings/pseudo_terminal.h"
#include "settings/temp_folder.h"

namespace {

class DebugTraceTest : public ::testing::Test {
 protected:
  std::filesystem::path logFile() const { return dir_.path() / "DebugTrace.log"; }

  tavix::test::TempFolder dir_;
  CDebugTrace trace_;
};

TEST_F(DebugTraceTest, OpenEmptiesTheFileOfTheLastRun) {
  tavix::test::writeFile(logFile(), "old line\r\n");
  EXPECT_EQ(trace_.Open(dir_.folder()), 1);
  EXPECT_TRUE(std::filesystem::exists(logFile()));
  EXPECT_EQ(std::filesystem::file_size(logFile()), 0u);
}

TEST_F(DebugTraceTest, WriteAppendsLinesToTheOpenFile) {
  ASSERT_EQ(trace_.Open(dir_.folder()), 1);
  EXPECT_EQ(trace_.Write("first"), 1);
  EXPECT_EQ(trace_.Open(dir_.folder()), 1) << "an open file is kept";
  EXPECT_EQ(trace_.Write(""), 1);
  EXPECT_EQ(tavix::test::readFile(logFile()), "first\r\n\r\n");
}

TEST_F(DebugTraceTest, WithoutAFileNothingIsWritten) {
  EXPECT_EQ(trace_.Write("nowhere"), 0);
  EXPECT_EQ(trace_.Open(dir_.folder() + "missing/"), 0);
  EXPECT_EQ(trace_.Write("nowhere"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
}

TEST_F(DebugTraceTest, CloseTwiceThenDelete) {
  ASSERT_EQ(trace_.Open(dir_.folder()), 1);
  EXPECT_EQ(trace_.Close(), 1);
  EXPECT_EQ(trace_.Close(), 1);
  EXPECT_EQ(trace_.Write("closed"), 0);
  EXPECT_EQ(trace_.Delete(), 1);
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

// How many descriptors of this process are open on the file `path` names.
int OpenCount(const std::filesystem::path& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return 0;
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat open {};
    if (::stat(fd.path().c_str(), &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino &&
        open.st_rdev == target.st_rdev)
      ++count;
  }
  return count;
}

// Something that is not a regular file in DebugTrace.log's place, behind a link or not, is neither
// opened for the run nor written; the program runs on without the log.
TEST_F(DebugTraceTest, OnlyARegularFileIsTakenAsTheLog) {
  tavix::test::PseudoTerminal pty;
  int reader = -1;
  struct Case {
    const char* name;
    std::function<bool(const std::filesystem::path&)> make;
  };
  const Case kCases[] = {
      {"a pipe with a reader",
       [&reader](const auto& path) {
         if (::mkfifo(path.c_str(), 0600) != 0) return false;
         reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         return reader >= 0;
       }},
      {"a link to /dev/null", [](const auto& path) { return ::symlink("/dev/null", path.c_str()) == 0; }},
      {"a device node", [](const auto& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"a link to a terminal",
       [&pty](const auto& path) { return !pty.terminal().empty() && ::symlink(pty.terminal().c_str(), path.c_str()) == 0; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(logFile());
    if (!c.make(logFile())) {
      // Only the machine's root may make a device node: another user checks the rest.
      if (errno == EPERM && std::string_view(c.name) == "a device node") {
        std::cout << "skipped (" << c.name << "): only the machine's root may make one here\n";
        continue;
      }
      ADD_FAILURE() << "could not be made here: " << std::strerror(errno);
      continue;
    }
    const int before = OpenCount(logFile());
    CDebugTrace trace;
    EXPECT_EQ(trace.Open(dir_.folder()), 0);
    EXPECT_EQ(OpenCount(logFile()), before);
    EXPECT_EQ(trace.Write("line"), 0);
  }
  if (reader >= 0) ::close(reader);
}

// A pipe nobody reads: the open of a writer would wait for a reader for ever.
TEST_F(DebugTraceTest, APipeWithoutAReaderDoesNotHoldTheOpen) {
  ASSERT_EQ(::mkfifo(logFile().c_str(), 0600), 0);
  CDebugTrace trace;
  std::future<BOOL> opened = std::async(std::launch::async, [&] { return trace.Open(dir_.folder()); });
  const bool returned = opened.wait_for(std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4)) == std::future_status::ready;
  if (!returned) {
    // A reader lets the open end, so the test ends.
    const int reader = ::open(logFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    opened.wait();
    ::close(reader);
  }
  EXPECT_TRUE(returned) << "the open waited for a reader";
  EXPECT_EQ(opened.get(), 0);
}

}  // namespace
