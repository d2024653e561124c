#include "settings/debug_trace.h"

#include <gtest/gtest.h>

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

}  // namespace
