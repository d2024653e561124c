#include "settings/trace_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/held_trace_log.h"
#include "settings/temp_folder.h"
#include "settings/trace_log_file.h"
#include "settings/trace_log_writer.h"
#include "support/compressed_time.h"
#include "support/file_size_limit.h"

using tavix::settings::TraceLogStep;
using tavix::test::HeldTraceLog;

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
    {"98 characters and CR LF are two chunks", 2, k98 + "\r\n", "\nnew\r\n"},
    {"a full chunk ends at 99 characters", 2, k99 + "\r\n", "\r\nnew\r\n"},
    {"a 150-character line is two chunks", 3, k150 + "\r\nb\r\n", k150.substr(99) + "\r\nb\r\nnew\r\n"},
    {"above the limit the log rolls back to it", 2, k150 + "\r\nb\r\n", "b\r\nnew\r\n"},
    {"at limit 0 everything goes", 0, "a\r\nb", "new\r\n"},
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

// A long entry written at the limit leaves the log a chunk past it; the next entry brings it back.
TEST_F(TraceLogTest, ALogPastTheLimitRollsBackToIt) {
  tavix::test::writeFile(logFile(), entries(1, 299));
  WriteTraceLog(k150);  // 299 + 2 chunks: one past the limit
  ASSERT_EQ(log(), entries(1, 299) + k150 + "\r\n");
  WriteTraceLog("entry 300");
  EXPECT_EQ(log(), entries(3, 299) + k150 + "\r\n" + "entry 300\r\n");
  // Far past it, as a copy with a higher limit leaves it.
  tavix::test::writeFile(logFile(), entries(1, 500));
  WriteTraceLog("entry 501");
  EXPECT_EQ(log(), entries(202, 501));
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

// A file-size limit that cuts a line short (the program ignores the signal for it, so the write
// fails) leaves the log as it was, whether the line was to be appended or the log rolled; the next
// line written counts it as dropped.
TEST_F(TraceLogTest, ALineCutShortByAFileSizeLimitIsNotLeftInPart) {
  struct Case {
    const char* name;
    int limit;
    std::string after;
  };
  const Case kCases[] = {
      {"appended below the line limit", 300, "a\r\nb\r\nc\r\nDropped trace lines: 1\r\nnext\r\n"},
      {"at the line limit, where the rolled log does not fit either", 3, "c\r\nDropped trace lines: 1\r\nnext\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InitTraceLog(c.limit, dir_.folder());
    tavix::test::writeFile(logFile(), "a\r\nb\r\nc\r\n");
    {
      // Room for some of the line: 9 bytes are there, 21 more would be.
      tavix::test::FileSizeLimit limit(20);
      WriteTraceLog("Write record failed");
    }
    EXPECT_EQ(log(), "a\r\nb\r\nc\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "trace.log.roll"));
    WriteTraceLog("next");
    EXPECT_EQ(log(), c.after);
  }
}

// Longer than any wait of a working writer, well inside the test's time-out.
constexpr auto kCeiling = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4);

// A line written while another copy holds the log returns at once, whatever thread writes it: it
// waits for the log's own writer, which adds it, after the lines before it, once the copy lets go.
TEST_F(TraceLogTest, ALineWhileAnotherCopyHoldsTheLogReturnsAtOnceAndIsWrittenLater) {
  WriteTraceLog("first");
  HeldTraceLog held(logFile());
  ASSERT_TRUE(held.held());
  std::future<void> written;
  {
    // The wait for another copy is then far longer than the ceiling.
    tavix::testsupport::CompressedTime slow(100);
    written = std::async(std::launch::async, [] {
      for (int i = 1; i <= 3; ++i) WriteTraceLog("while held " + std::to_string(i));
    });
    const bool returned = written.wait_for(kCeiling) == std::future_status::ready;
    held.release();
    written.wait();
    EXPECT_TRUE(returned) << "the writing thread waited for the other copy";
  }
  WriteTraceLog("after");
  EXPECT_TRUE(FlushTraceLog(tavix::settings::kTraceLineWaitMs));
  EXPECT_EQ(log(), "first\r\nwhile held 1\r\nwhile held 2\r\nwhile held 3\r\nafter\r\n");
}

// Lines that wait past their bound, and lines past the most that may wait, are dropped; the next
// line written says how many were, and when none comes, the close does, counting a line that still
// waits when it ends the writer's thread.
TEST_F(TraceLogTest, DroppedLinesAreCountedInTheNextLineWritten) {
  using tavix::settings::kMostWaitingTraceLines;
  // What drops the held lines, beyond the most that may wait.
  enum class Drop {
    kNothing,
    kEitherWait,  // their own wait or a flush's, whichever ends first
    kOwnWait,     // their own wait, well before a flush's
  };
  // What writes the count.
  enum class Next {
    kLineAfterRelease,
    kLineWhileHeld,  // a line whose first try finds the log held carries the count as it waits
    kClose,
    kLineInTheClose,  // the close, after a line that came between its flush and its last try
  };
  struct Case {
    const char* name;
    std::size_t lines;
    std::size_t kept;
    Drop drop;
    Next next;
  };
  const Case kCases[] = {
      {"held past the lines' wait", 2, 0, Drop::kEitherWait, Next::kLineAfterRelease},
      {"more lines than may wait", kMostWaitingTraceLines + 3, kMostWaitingTraceLines, Drop::kNothing,
       Next::kLineAfterRelease},
      {"dropped by their own wait", 2, 0, Drop::kOwnWait, Next::kLineAfterRelease},
      {"the next line comes while the log is still held", 2, 0, Drop::kOwnWait, Next::kLineWhileHeld},
      {"more lines than may wait, and then the close", kMostWaitingTraceLines + 3, kMostWaitingTraceLines,
       Drop::kNothing, Next::kClose},
      {"a line between the close's flush and its last try", 2, 0, Drop::kOwnWait, Next::kLineInTheClose},
  };
  constexpr double kFastScale = 0.01;
  // The test's ceiling in real time: far past the lines' own wait on the faster clock.
  const auto farPastTheLinesWait = static_cast<std::uint32_t>(kCeiling.count() / kFastScale);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(logFile());
    InitTraceLog(5000, dir_.folder());
    {
      HeldTraceLog held(logFile());
      ASSERT_TRUE(held.held());
      for (std::size_t i = 0; i < c.lines; ++i) WriteTraceLog("held " + std::to_string(i));
      if (c.drop != Drop::kNothing) {
        tavix::testsupport::CompressedTime fast(kFastScale);
        if (c.drop == Drop::kOwnWait)
          EXPECT_TRUE(FlushTraceLog(farPastTheLinesWait)) << "the lines outlived their own wait";
        else
          FlushTraceLog(2 * tavix::settings::kTraceLineWaitMs);
      }
      if (c.next == Next::kLineWhileHeld) WriteTraceLog("next");
      if (c.next == Next::kLineInTheClose) {
        // The line waits once the close has flushed; the other copy lets go only as the close's own
        // last try opens the log, which it does holding the writer, so the writer's thread, still
        // trying, cannot take the log first and write the line after all.
        const std::thread::id closing = std::this_thread::get_id();
        std::atomic<bool> lineWaits = false;
        tavix::settings::setTraceLogCloseFlushedHook([&lineWaits] {
          WriteTraceLog("next");
          lineWaits = true;
        });
        tavix::settings::setTraceLogStepStop([&held, &lineWaits, closing](TraceLogStep step) {
          if (step == TraceLogStep::kOpened && lineWaits && std::this_thread::get_id() == closing) held.release();
          return false;
        });
        CloseTraceLog();
        tavix::settings::setTraceLogStepStop(nullptr);
        tavix::settings::setTraceLogCloseFlushedHook(nullptr);
      }
    }
    EXPECT_TRUE(FlushTraceLog(tavix::settings::kTraceLineWaitMs));
    if (c.next == Next::kLineAfterRelease) WriteTraceLog("next");
    if (c.next == Next::kClose) CloseTraceLog();
    std::string want;
    for (std::size_t i = 0; i < c.kept; ++i) want += "held " + std::to_string(i) + "\r\n";
    const std::size_t nextDropped = c.next == Next::kLineInTheClose ? 1 : 0;
    want += "Dropped trace lines: " + std::to_string(c.lines - c.kept + nextDropped) + "\r\n";
    if (c.next == Next::kLineAfterRelease || c.next == Next::kLineWhileHeld) want += "next\r\n";
    EXPECT_EQ(log(), want);
  }
}

// The close gives the lines still waiting half a second, not their whole wait, and ends the writer.
TEST_F(TraceLogTest, TheCloseWithTheLogHeldEndsWithinItsBound) {
  HeldTraceLog held(logFile());
  ASSERT_TRUE(held.held());
  WriteTraceLog("waiting at the close");
  std::future<void> closed = std::async(std::launch::async, [] { CloseTraceLog(); });
  // Ten times the close's bound, and half the line's own wait.
  const bool ended = closed.wait_for(std::chrono::milliseconds(tavix::settings::kTraceLineWaitMs / 2)) ==
                     std::future_status::ready;
  held.release();
  closed.wait();
  EXPECT_TRUE(ended) << "the close waited for the other copy";
  EXPECT_EQ(log(), "");
  WriteTraceLog("after the close");
  EXPECT_EQ(log(), "");
}

// The lines the close drops are counted by the close's last try when it finds the log free: here
// the other copy lets go just as that try opens the log (the writer's own tries run on its own
// thread).
TEST_F(TraceLogTest, TheCloseCountsTheLinesItDropsInItsLastTry) {
  WriteTraceLog("first");
  HeldTraceLog held(logFile());
  ASSERT_TRUE(held.held());
  WriteTraceLog("waiting 1");
  WriteTraceLog("waiting 2");
  const std::thread::id closing = std::this_thread::get_id();
  tavix::settings::setTraceLogStepStop([&held, closing](TraceLogStep step) {
    if (step == TraceLogStep::kOpened && std::this_thread::get_id() == closing) held.release();
    return false;
  });
  {
    tavix::testsupport::CompressedTime fast(0.01);
    CloseTraceLog();
  }
  tavix::settings::setTraceLogStepStop(nullptr);
  EXPECT_EQ(log(), "first\r\nDropped trace lines: 2\r\n");
}

// "entry N" lines whole, each once and in order, and the lines the writer adds.
void ExpectWholeLines(const std::string& log) {
  EXPECT_EQ(log.find('\0'), std::string::npos);
  EXPECT_TRUE(log.empty() || log.ends_with("\r\n"));
  std::istringstream in(log);
  const std::regex line(R"((entry (\d+)|killed|Dropped trace lines: \d+)\r)");
  int last = 0;
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    if (!m[2].matched) continue;
    EXPECT_GT(std::stoi(m[2]), last) << text;
    last = std::stoi(m[2]);
  }
}

// A copy killed between any two steps of a trace line (here stopped there, its descriptors closed
// as a kill closes them) leaves whole lines, and a log that the next lines bring back to its limit.
TEST_F(TraceLogTest, ACopyKilledBetweenAnyTwoStepsLeavesWholeLinesAndALogThatRolls) {
  constexpr TraceLogStep kSteps[] = {TraceLogStep::kOpened,       TraceLogStep::kLocked,
                                     TraceLogStep::kRead,         TraceLogStep::kAppended,
                                     TraceLogStep::kRollFileMade, TraceLogStep::kRollFileWritten,
                                     TraceLogStep::kRenamed};
  constexpr int kLimit = 20;
  for (const bool atLimit : {false, true})
    for (const TraceLogStep step : kSteps) {
      SCOPED_TRACE(std::string(atLimit ? "at the limit" : "below it") + ", step " +
                   std::to_string(static_cast<int>(step)));
      InitTraceLog(kLimit, dir_.folder());
      tavix::test::writeFile(logFile(), entries(1, atLimit ? kLimit : kLimit / 2));
      bool stopped = false;
      tavix::settings::setTraceLogStepStop([&stopped, step](TraceLogStep now) {
        if (now != step || stopped) return false;
        return stopped = true;
      });
      WriteTraceLog("killed");
      tavix::settings::setTraceLogStepStop(nullptr);
      ExpectWholeLines(log());

      for (int i = 101; i <= 150; ++i) WriteTraceLog("entry " + std::to_string(i));
      const std::string after = log();
      ExpectWholeLines(after);
      EXPECT_TRUE(after.ends_with(entries(150 - kLimit + 1, 150))) << after;
      EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), kLimit) << after;
      EXPECT_FALSE(std::filesystem::exists(dir_.path() / "trace.log.roll"));
    }
}

// Another copy's roll renames a new log over the one this copy opened, before this copy has the
// lock: the line goes to the new log, not to the file no name leads to any more.
TEST_F(TraceLogTest, ALogRolledByAnotherCopyAfterTheOpenGetsTheLine) {
  WriteTraceLog("before");
  bool rolled = false;
  tavix::settings::setTraceLogStepStop([this, &rolled](TraceLogStep step) {
    if (step == TraceLogStep::kOpened && !rolled) {
      rolled = true;
      tavix::test::writeFile(dir_.path() / "other", "rolled by the other copy\r\n");
      std::filesystem::rename(dir_.path() / "other", logFile());
    }
    return false;
  });
  WriteTraceLog("line");
  tavix::settings::setTraceLogStepStop(nullptr);
  EXPECT_EQ(log(), "rolled by the other copy\r\nline\r\n");
}

// The rolled log is written where the links lead, and keeps its mode and group.
TEST_F(TraceLogTest, ARolledLogKeepsItsLinkModeAndGroup) {
  constexpr gid_t kGroup = 4242;
  const std::filesystem::path real = dir_.path() / "logs" / "real.log";
  std::filesystem::create_directory(real.parent_path());
  tavix::test::writeFile(real, entries(1, 300));
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const bool grouped = ::chown(real.c_str(), static_cast<uid_t>(-1), kGroup) == 0;
  std::filesystem::create_symlink("logs/real.log", logFile());
  WriteTraceLog("entry 301");
  EXPECT_TRUE(std::filesystem::is_symlink(logFile()));
  EXPECT_EQ(tavix::test::readFile(real), entries(2, 301));
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (grouped) {
    EXPECT_EQ(info.st_gid, kGroup);
  }
}

// A folder that takes no new file (here the roll's name is taken by a folder) keeps the line past
// the limit; once a roll can be made the log is back at it.
TEST_F(TraceLogTest, ALogThatCannotBeRolledKeepsTheLineAndRollsLater) {
  InitTraceLog(3, dir_.folder());
  tavix::test::writeFile(logFile(), entries(1, 3));
  std::filesystem::create_directory(dir_.path() / "trace.log.roll");
  WriteTraceLog("entry 4");
  EXPECT_EQ(log(), entries(1, 4));
  std::filesystem::remove(dir_.path() / "trace.log.roll");
  WriteTraceLog("entry 5");
  EXPECT_EQ(log(), entries(3, 5));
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
