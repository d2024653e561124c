// The built program started as launchers and desktop sessions start it: without a display, with its
// standard output and error closed, under a file-size limit, and with its X server ending under it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "stream/lmr_reader.h"
#include "sysdlg/program_process.h"

namespace tavix::test::process {
namespace {

namespace fs = std::filesystem;

// The RECORD button's middle, from the main window's right edge and top: just left of SYSTEM CONFIG.
constexpr int kRecordFromRight = 47;
constexpr int kRecordY = 48;
// A recording with a few frames in it, past its 90-byte head.
constexpr std::uintmax_t kRecordedBytes = 20000;

class ProgramCloseInItsEnvironment : public ProgramProcess {
 protected:
  // The program started through the shell with `redirections` (its words after the program's name).
  std::unique_ptr<Child> StartRedirected(const std::string& redirections, const Environment& env, bool keepOutput) {
    return std::make_unique<Child>(
        std::vector<std::string>{"sh", "-c", "exec \"$0\" " + redirections, (programs() / "tavix").string()}, env,
        keepOutput);
  }

  // Whether the program ignores signal `number`.
  bool Ignores(int number) const {
    std::ifstream status("/proc/" + std::to_string(program_->pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigIgn:", 0) != 0) continue;
      return ((std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1) != 0;
    }
    return false;
  }

  // The manual recordings in `folder`.
  static std::vector<fs::path> Recordings(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.path().extension() == ".lmr") found.push_back(entry.path());
    return found;
  }
};

TEST_F(ProgramCloseInItsEnvironment, NoDisplayIsToldByNameAndEndsWithStatusOne) {
  struct Case {
    const char* what;
    const char* platform;
    std::optional<std::string> display;
    const char* named;
  };
  // A display no X server answers on, held so that none takes it meanwhile: the tests' own servers
  // take displays too.
  const std::unique_ptr<DisplayLock> held = TakeFreeDisplay(7391, 100);
  ASSERT_TRUE(held) << "no display is free";
  const std::string unanswered = held->display();
  const Case cases[] = {{"DISPLAY naming no server", "xcb", unanswered, unanswered.c_str()},
                        {"DISPLAY unset", "xcb", std::nullopt, "DISPLAY (not set)"},
                        {"Wayland without a compositor", "wayland", std::nullopt, "WAYLAND_DISPLAY \"tavix-none\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env = ProgramEnvironment(c.display.value_or(""));
    if (!c.display) env.erase("DISPLAY");
    env["QT_QPA_PLATFORM"] = c.platform;
    env.erase("WAYLAND_DISPLAY");
    if (std::string(c.platform) == "wayland") env["WAYLAND_DISPLAY"] = "tavix-none";
    program_ = StartRedirected("2>&1", env, true);
    ASSERT_TRUE(program_->started());
    const std::string said = program_->read(kStartBoundMs);
    const std::optional<int> status = program_->end(kExitBoundMs);
    ASSERT_TRUE(status) << "still running: " << said;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status << ": " << said;
    EXPECT_NE(said.find("no display could be opened"), std::string::npos) << said;
    EXPECT_NE(said.find(c.named), std::string::npos) << said;
  }
}

// A launcher that closes both (`tavix >&- 2>&-`): what Qt then writes to stderr must not reach the
// program's own signal pipe and close it before its first window.
TEST_F(ProgramCloseInItsEnvironment, StartedWithStdoutAndStderrClosedTheLoginWindowStaysUp) {
  ASSERT_TRUE(StartOnXServer([this](Environment& env) {
    // Qt's start then surely writes to stderr.
    env["QT_LOGGING_RULES"] = "*.debug=true";
    return StartRedirected(">&- 2>&-", env, false);
  }));
  EXPECT_FALSE(program_->ended()) << "the program ended by itself";
  program_->signal(SIGTERM);
  const std::optional<int> status = program_->end(kExitBoundMs);
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_TRUE(EndedWell(status)) << "wait status " << *status;
}

// A write past a file-size limit fails with EFBIG, which the writers tell, instead of killing the
// program in the middle of a recording.
TEST_F(ProgramCloseInItsEnvironment, AFileSizeLimitFailsAWriteInsteadOfKillingTheProgram) {
  ASSERT_TRUE(StartToLogin({}));
  EXPECT_TRUE(Ignores(SIGXFSZ));
  program_->signal(SIGTERM);
  const std::optional<int> status = program_->end(kExitBoundMs);
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_TRUE(EndedWell(status)) << "wait status " << *status;
}

// The desktop session ends before the program: the recording under way is finished (its frame count
// and index written) and the settings saved, as a close does, and the program ends with status 1. Its
// stdout and stderr as started, or a pipe whose reader has gone (`tavix 2>&1 | head -1`), where Qt's
// warning of the display's end then fails to go; or the user's logging rules silence that warning.
struct OutputAndRules {
  const char* name;
  ProgramOutput output;
  QtLoggingRules rules;
};
void PrintTo(const OutputAndRules& c, std::ostream* out) { *out << c.name; }
const OutputAndRules kOutputsAndRules[] = {
    {"AsStarted", ProgramOutput::AsTheTests, kUsersLoggingRules[0]},
    {"ToAPipeWhoseReaderHasGone", ProgramOutput::ToAPipeWhoseReaderHasGone, kUsersLoggingRules[0]},
    {kUsersLoggingRules[1].name, ProgramOutput::ToAFile, kUsersLoggingRules[1]},
    {kUsersLoggingRules[2].name, ProgramOutput::ToAFile, kUsersLoggingRules[2]},
};

class ProgramCloseAtTheXServersEnd : public ProgramCloseInItsEnvironment,
                                     public ::testing::WithParamInterface<OutputAndRules> {};

TEST_P(ProgramCloseAtTheXServersEnd, DuringARecordingFinishesItAndSavesTheSettings) {
  output_ = GetParam().output;
  loggingRules_ = GetParam().rules;
  const fs::path records = folder_ / "records";
  fs::create_directories(records);
  ASSERT_TRUE(StartToLogin({}, "Record Path=" + records.string() + "\n"));
  ASSERT_TRUE(LogIn());
  // A click during the main window's set-up is not taken: clicked again until the recording starts.
  const bool recording = LookUntil([&] {
    if (!Recordings(records).empty()) return true;
    ClickMainFromRight(kRecordFromRight, kRecordY);
    return LookUntil([&] { return !Recordings(records).empty(); }, kClickEveryMs);
  });
  ASSERT_TRUE(recording) << "no recording started";
  const fs::path file = Recordings(records).front();
  ASSERT_TRUE(LookUntil([&] {
    std::error_code error;
    return fs::file_size(file, error) > kRecordedBytes;
  })) << "the recording did not grow";
  ASSERT_NO_FATAL_FAILURE(EndTheXServerAndCheckExit());
  const LmrFile lmr = ReadLmr(file);
  EXPECT_EQ(lmr.error, "");
  EXPECT_GT(lmr.frames.size(), 0u);
  EXPECT_EQ(lmr.header.dwFrames, lmr.frames.size());
  EXPECT_FALSE(lmr.index.empty());
  std::ifstream settings(programs() / "Setting.ini", std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>()};
  // Only a save writes every key.
  EXPECT_NE(saved.find("Zoom Ratio="), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(Output, ProgramCloseAtTheXServersEnd, ::testing::ValuesIn(kOutputsAndRules),
                         [](const ::testing::TestParamInfo<OutputAndRules>& info) { return info.param.name; });

}  // namespace
}  // namespace tavix::test::process
