#include "settings/debug_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>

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

// A terminal, held open at both ends as a terminal window and its shell hold it.
class PseudoTerminal {
 public:
  PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      if (const char* name = ::ptsname(master_)) terminal_ = name;
    }
    if (!terminal_.empty()) shell_ = ::open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PseudoTerminal() {
    if (shell_ >= 0) ::close(shell_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal's own name (/dev/pts/N); empty when none could be made.
  const std::string& terminal() const { return terminal_; }

 private:
  int master_;
  int shell_ = -1;
  std::string terminal_;
};

// Something that is not a regular file in DebugTrace.log's place, behind a link or not, is neither
// opened for the run nor written; the program runs on without the log.
TEST_F(DebugTraceTest, OnlyARegularFileIsTakenAsTheLog) {
  PseudoTerminal pty;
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
      ADD_FAILURE() << "could not be made here";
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

// Started in a session of its own without a terminal (as start.sh starts it), the program does not
// make a terminal its log's link leads to its controlling terminal: closing that terminal would
// then end it.
TEST(DebugTraceDeathTest, ALinkToATerminalDoesNotBecomeTheControllingTerminal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int code = 2;
        {
          PseudoTerminal pty;
          tavix::test::TempFolder dir;
          if (!pty.terminal().empty() && ::setsid() >= 0 &&
              ::symlink(pty.terminal().c_str(), (dir.path() / "DebugTrace.log").c_str()) == 0) {
            CDebugTrace trace;
            trace.Open(dir.folder());
            code = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC) < 0 ? 0 : 1;
          }
        }
        std::_Exit(code);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
