// The files the simulator writes for the person trying it are its own: no link there is written
// through, and no pipe there holds it; a file it cannot make stops it at once, saying why.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/temp_folder.h"
#include "support/devsim_fixture.h"
#include "support/program_output.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::readFile;
using tavix::test::TempFolder;
using tavix::test::writeFile;

// Far beyond what a start that fails takes; a simulator held in an open is killed by then.
constexpr std::chrono::milliseconds kEndsWithin{TAVIX_TEST_TIMEOUT_MS / 4};

// Runs the simulator on a free loopback port with `args`, with what it says on both outputs.
tavix::test::ProgramOutput runSimulator(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", TAVIX_BIN_DIR "/devsim",
                                "--listen", "127.0.0.1:0", "--user", "admin", "--password", "admin"};
  argv.insert(argv.end(), args.begin(), args.end());
  return tavix::test::runForOutput(std::move(argv), false, kEndsWithin);
}

// A request log that is a pipe with no reader, or a link to someone's file, is not opened: the
// simulator stops at once, naming it, and the file the link leads to stays as it was.
TEST(DevsimFiles, ARequestLogThatIsNotItsOwnFileStopsItAtOnce) {
  struct Case {
    const char* name;
    bool pipe;
    const char* reason;
  };
  const Case kCases[] = {
      {"a pipe", true, "not a regular file"},
      {"a link to a file of the user's", false, "a link, not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const fs::path log = temp.path() / "devsim-requests.log";
    const fs::path mine = temp.path() / "notes.txt";
    writeFile(mine, "mine");
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    } else {
      fs::create_symlink(mine, log);
    }
    const tavix::test::ProgramOutput told = runSimulator({"--log", log.string()});
    ASSERT_TRUE(told.exitCode) << "still held after " << kEndsWithin.count() << " ms";
    EXPECT_EQ(*told.exitCode, 1);
    EXPECT_EQ(told.printed, "devsim: cannot open log " + log.string() + ": " + c.reason + "\n");
    EXPECT_EQ(readFile(mine), "mine");
  }
}

// A sample file that is a link is replaced by the simulator's own file; the file it led to stays.
TEST(DevsimFiles, AFirmwareSampleIsWrittenInPlaceOfALinkNotThroughIt) {
  TempFolder temp;
  const fs::path sample = temp.path() / "firmware-sample";
  fs::create_directories(sample);
  const fs::path mine = temp.path() / "notes.txt";
  writeFile(mine, "mine");
  fs::create_symlink(mine, sample / "KERNEL16.BIN");
  writeFile(sample / "BOOT.BIN", "an older sample");
  tavix::testsupport::Devsim devsim({"--firmware-sample", sample.string()});
  ASSERT_TRUE(devsim.started());
  EXPECT_EQ(readFile(mine), "mine");
  EXPECT_FALSE(fs::is_symlink(sample / "KERNEL16.BIN"));
  EXPECT_EQ(fs::file_size(sample / "KERNEL16.BIN"), 200000u);
  EXPECT_EQ(fs::file_size(sample / "BOOT.BIN"), 30000u);
  EXPECT_EQ(std::distance(fs::directory_iterator(sample), {}), 4) << "no new file left beside them";
}

// A pipe or a folder in a sample file's place is left as it is, and the simulator stops at once.
TEST(DevsimFiles, AFirmwareSampleThatIsNotAFileStopsItAtOnce) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "a pipe" : "a folder");
    TempFolder temp;
    const fs::path sample = temp.path() / "firmware-sample";
    fs::create_directories(sample);
    const fs::path kernel = sample / "KERNEL16.BIN";
    ASSERT_TRUE(pipe ? ::mkfifo(kernel.c_str(), 0600) == 0 : fs::create_directory(kernel));
    const tavix::test::ProgramOutput told = runSimulator({"--firmware-sample", sample.string()});
    ASSERT_TRUE(told.exitCode) << "still held after " << kEndsWithin.count() << " ms";
    EXPECT_EQ(*told.exitCode, 1);
    EXPECT_NE(told.printed.find("devsim: cannot write " + kernel.string() + ": not a regular file\n"), std::string::npos)
        << told.printed;
    EXPECT_EQ(pipe ? fs::is_fifo(kernel) : fs::is_directory(kernel), true);
    EXPECT_EQ(std::distance(fs::directory_iterator(sample), {}), 1) << "nothing made beside it";
  }
}

}  // namespace
