// Two copies of the program on one program folder (two processes of the writer beside the tests)
// change the files they share at once: neither loses, tears or overwrites the other's change.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/system_config.h"
#include "settings/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A writer that has not ended by then is taken for hung; a working one ends in seconds.
constexpr auto kWriterCeiling = std::chrono::seconds(100);

// Runs one shared_file_writer per argument list, lets them all go at once, and gives each one's
// exit status (-1 when it could not be started or did not end within the ceiling).
std::vector<int> RunWritersAtOnce(const std::vector<std::vector<std::string>>& runs) {
  const std::string program = std::string(TAVIX_BIN_DIR) + "/shared_file_writer";
  int go[2];
  if (::pipe2(go, O_CLOEXEC) != 0) return std::vector<int>(runs.size(), -1);
  std::vector<pid_t> pids;
  for (const auto& args : runs) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, go[0], STDIN_FILENO);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pids.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  std::vector<int> statuses;
  const auto until = std::chrono::steady_clock::now() + kWriterCeiling;
  for (const pid_t pid : pids) {
    int status = -1;
    while (pid > 0) {
      const pid_t ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == pid) break;
      if (ended < 0 || std::chrono::steady_clock::now() > until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    statuses.push_back(status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return statuses;
}

class CopiesOnOneFolder : public ::testing::Test {
 protected:
  std::string folder() const { return dir_.path().string(); }
  tavix::test::TempFolder dir_;
};

TEST_F(CopiesOnOneFolder, AlarmRecordsAddedAtOnceAreAllKept) {
  constexpr int kEach = 300;
  const std::string each = std::to_string(kEach);
  EXPECT_EQ(RunWritersAtOnce({{"alarm", folder(), each, "A"}, {"alarm", folder(), each, "B"}}),
            (std::vector<int>{0, 0}));

  const std::string bytes = tavix::test::readFile(dir_.path() / "AlarmData.dat");
  tavix::settings::AlarmDBFileHeader header;
  ASSERT_GE(bytes.size(), sizeof header);
  std::memcpy(&header, bytes.data(), sizeof header);
  EXPECT_EQ(header.wMagic, ALARMDB_MAGIC);
  ASSERT_EQ(header.wCount, 2 * kEach);
  ASSERT_EQ(bytes.size(), sizeof header + 2 * kEach * sizeof(AlarmDBRecord));
  std::map<std::string, int> seen;
  for (int i = 0; i < 2 * kEach; ++i) {
    AlarmDBRecord record;
    std::memcpy(&record, bytes.data() + sizeof header + i * sizeof record, sizeof record);
    ++seen[record.szPath];
    // Serial numbers follow the list, whichever copy added the record before.
    EXPECT_EQ(record.wSerial, i);
  }
  for (const char* tag : {"A", "B"})
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(seen[std::string("/rec/") + tag + "-" + std::to_string(i) + ".lmr"], 1) << tag << i;
}

// Every line whole, in each copy's own order, and what is kept of a copy is its last lines: all
// 1,000 below the limit, the newest 300 in all at the limit of 300. Each case runs a few rounds:
// two copies of 500 short lines overlap only for milliseconds.
TEST_F(CopiesOnOneFolder, TraceLinesWrittenAtOnceStayWhole) {
  constexpr int kEach = 500;
  constexpr int kRounds = 3;
  struct Case {
    int limit;
    int kept;
  };
  constexpr Case kCases[] = {{2000, 2 * kEach}, {300, 300}};
  for (int round = 0; round < kRounds; ++round)
    for (const Case& c : kCases) {
      SCOPED_TRACE("limit " + std::to_string(c.limit) + ", round " + std::to_string(round));
      fs::remove(dir_.path() / "trace.log");
      const std::string each = std::to_string(kEach);
      const std::string limit = std::to_string(c.limit);
      ASSERT_EQ(RunWritersAtOnce({{"trace", folder(), each, "A", limit}, {"trace", folder(), each, "B", limit}}),
                (std::vector<int>{0, 0}));
      const std::string log = tavix::test::readFile(dir_.path() / "trace.log");
      EXPECT_EQ(log.find('\0'), std::string::npos);
      ASSERT_TRUE(log.ends_with("\r\n"));
      std::map<std::string, std::vector<int>> lines;
      std::istringstream in(log);
      const std::regex whole(R"(([AB]) line (\d+)\r)");
      int count = 0;
      for (std::string line; std::getline(in, line); ++count) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << "line " << count << ": " << line;
        lines[m[1]].push_back(std::stoi(m[2]));
      }
      EXPECT_EQ(count, c.kept);
      bool someoneEndsLast = false;
      for (const auto& [tag, numbers] : lines) {
        // A copy's lines are its newest ones, one after another, ending with the last it wrote.
        for (std::size_t i = 0; i < numbers.size(); ++i)
          EXPECT_EQ(numbers[i], kEach - static_cast<int>(numbers.size()) + static_cast<int>(i)) << tag;
        someoneEndsLast = someoneEndsLast || numbers.back() == kEach - 1;
      }
      EXPECT_TRUE(someoneEndsLast);
    }
}

}  // namespace
