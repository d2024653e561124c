#include "settings/trace_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/temp_folder.h"
#include "support/compressed_time.h"

namespace {

class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override { InitTraceLog(300, dir_.folder()); }
  void TearDown() override { CloseTraceLog(); }

  std::filesystem::path logFile() const { return dir_.path() / "trace.log"; }
  std::string log() const { return tavix::test::readFile(logFile()); }

  tavix::test::TempFolder dir_;
};

// "entry from\r\n" up to "entry to\r\n".
std::string entries(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "entry " + std::to_string(i) + "\r\n";
  return out;
}

TEST_F(TraceLogTest, FirstEntryCreatesTheFile) {
  WriteTraceLog("login success");
  EXPECT_EQ(log(), "login success\r\n");
}

TEST_F(TraceLogTest, EmptyTextAddsALineEndAlone) {
  WriteTraceLog("");
  WriteTraceLog("");
  EXPECT_EQ(log(), "\r\n\r\n");
}

TEST_F(TraceLogTest, TheEntryAfterTheLimitReplacesTheOldest) {
  for (int i = 1; i <= 300; ++i) WriteTraceLog("entry " + std::to_string(i));
  ASSERT_EQ(log(), entries(1, 300));
  WriteTraceLog("entry 301");
  EXPECT_EQ(log(), entries(2, 301));
}

struct ChunkCase {
  std::string_view name;
  int limit;
  std::string before;
  std::string after;
};

const std::string k97(97, 'a');
const std::string k98(98, 'b');
const std::string k99(99, 'c');
const std::string k150(150, 'd');

// Each case writes "new" once into a file that already holds `before`.
const ChunkCase kChunkCases[] = {
    {"below the limit nothing goes", 300, "a\r\n", "a\r\nnew\r\n"},
    {"97 characters and CR LF are one chunk", 1, k97 + "\r\n", "new\r\n"},
    {"98 characters and CR LF are two chunks", 1, k98 + "\r\n", k98 + "\r\nnew\r\n"},
    {"a full chunk ends at 99 characters", 2, k99 + "\r\n", "\r\nnew\r\n"},
    {"a 150-character line is two chunks", 3, k150 + "\r\nb\r\n", k150.substr(99) + "\r\nb\r\nnew\r\n"},
    {"above the limit nothing goes", 2, k150 + "\r\nb\r\n", k150 + "\r\nb\r\nnew\r\n"},
    {"a last chunk without a line feed is not counted", 1, "a\r\nb", "bnew\r\n"},
    {"an empty file at limit 0 takes the entry", 0, "", "new\r\n"},
};

TEST_F(TraceLogTest, CountsLinesInChunksOfAtMost99Characters) {
  for (const auto& c : kChunkCases) {
    InitTraceLog(c.limit, dir_.folder());
    tavix::test::writeFile(logFile(), c.before);
    WriteTraceLog("new");
    EXPECT_EQ(log(), c.after) << c.name;
  }
}

TEST_F(TraceLogTest, ALongEntryPastTheLimitStopsTheDropping) {
  tavix::test::writeFile(logFile(), entries(1, 299));
  WriteTraceLog(k150);  // 299 + 2 chunks
  WriteTraceLog("entry 300");
  WriteTraceLog("entry 301");
  EXPECT_EQ(log(), entries(1, 299) + k150 + "\r\n" + entries(300, 301));
}

TEST_F(TraceLogTest, EntriesAfterCloseAreDropped) {
  CloseTraceLog();
  EXPECT_TRUE(g_lpszTraceLogPath.empty());
  WriteTraceLog("late");
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(TraceLogTest, AnEntryThatCannotBeWrittenIsDropped) {
  InitTraceLog(300, dir_.folder() + "missing/");
  WriteTraceLog("lost");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
}

// Another copy of the program holds the log past the wait for it: the entry is dropped rather than
// written over whatever that copy is writing.
TEST_F(TraceLogTest, AnEntryWhileAnotherCopyHoldsTheLogIsDropped) {
  WriteTraceLog("first");
  const int held = ::open(logFile().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  {
    tavix::testsupport::CompressedTime fast(0.01);
    WriteTraceLog("while held");
  }
  ::close(held);
  WriteTraceLog("after");
  EXPECT_EQ(log(), "first\r\nafter\r\n");
}

TEST_F(TraceLogTest, ConcurrentWritersKeepWholeLines) {
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) WriteTraceLog("thread " + std::to_string(t) + " entry " + std::to_string(i));
    });
  for (auto& w : writers) w.join();

  std::istringstream in(log());
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    ASSERT_TRUE(line.ends_with('\r')) << line;
    seen.insert(line.substr(0, line.size() - 1));
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_TRUE(seen.contains("thread 3 entry 24"));
}

}  // namespace
