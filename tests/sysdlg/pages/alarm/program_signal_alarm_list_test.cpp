// The built program as a process of its own against the simulator, on a private X server the test
// starts: a SIGTERM while the Alarm List page's Delete waits for the list another copy holds, and an
// alarm recording runs, ends the process in order within the close's bound. The close finishes the
// recording without waiting on the list, and trace.log tells both the Delete and the recording's
// entry that the list could not take. The main window's close during that wait ends the process as
// the signal does, at once.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "settings/system_config.h"
#include "settings/temp_folder.h"
#include "support/another_copys_lock.h"
#include "support/reads_of_a_file.h"
#include "sysdlg/program_process.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::process::kStartBoundMs;
using tavix::test::process::LookUntil;
using tavix::test::process::ProgramProcess;

// The close's 3 s with room for a loaded machine, well short of the 10 s a wait for another copy
// takes.
constexpr long long kCloseBoundMs = 6000;

// The page tree's keys from Network (its branch closed) to Alarm List under Alarm, on a K47R.
const std::vector<std::string> kToAlarmList = {"Down", "Right", "Down"};
// From the page tree, Delete is Tab's eighth stop: after EXIT and APPLY, the page's list, its path box,
// Play and Refresh.
const std::vector<std::string> kPressDelete = {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"};

class ProgramSignalAtAlarmList : public ProgramProcess {
 protected:
  void SetUp() override {
    ProgramProcess::SetUp();
    if (IsSkipped()) return;
    std::string pattern = (fs::path(::testing::TempDir()) / "alarm-list-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    listFolder_ = pattern;
  }
  void TearDown() override {
    ProgramProcess::TearDown();
    if (!listFolder_.empty()) fs::remove_all(listFolder_);
  }

  // The program folder's list is a link to a list with one record in a folder of the test's own, so
  // the lock files beside it are none of the program folder's.
  fs::path MakeList(const fs::path& recording) const {
    const fs::path list = listFolder_ / "AlarmData.dat";
    std::ofstream out(list, std::ios::binary);
    const WORD header[2] = {ALARMDB_MAGIC, 1};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    AlarmDBRecord record;
    tavix::settings::CopyToField(recording.string(), record.szPath, sizeof record.szPath);
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
    fs::create_symlink(list, programs() / "AlarmData.dat");
    return list;
  }
  // SYSTEM CONFIG's Alarm List page reads `list`; another copy then holds it, and Delete waits for it.
  void PressDeleteWhileHeld(const fs::path& list) {
    const tavix::test::ReadsOfAFile reads(list);
    ASSERT_TRUE(OpenSystemConfig());
    ASSERT_TRUE(PressKeys(kToAlarmList));
    ASSERT_TRUE(reads.oneEnded(std::chrono::milliseconds(kStartBoundMs))) << "the Alarm List page read no list";
    held_ = std::make_unique<tavix::test::AnotherCopysLock>(list);
    ASSERT_TRUE(PressKeys(kPressDelete));
    // The Delete has read the list, and waits for the lock.
    ASSERT_TRUE(reads.oneEnded(std::chrono::milliseconds(kStartBoundMs))) << "the Delete read no list";
  }
  // trace.log says the Delete did not change the list.
  void ExpectDeleteToldNotSaved() const {
    const std::string trace = tavix::test::readFile(programs() / "trace.log");
    EXPECT_NE(trace.find((programs() / "AlarmData.dat").string() + " could not be saved"), std::string::npos) << trace;
  }
  static bool HoldsARecording(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".lmr" && entry.path().filename() != "earlier.lmr") return true;
    return false;
  }

  fs::path listFolder_;
  std::unique_ptr<tavix::test::AnotherCopysLock> held_;
};

TEST_F(ProgramSignalAtAlarmList, EndsWithinItsBoundWhileTheDeleteWaitsAndAnAlarmRecords) {
  const fs::path records = home() / "records";
  fs::create_directories(records);
  tavix::test::writeFile(records / "earlier.lmr", "frames");
  const fs::path list = MakeList(records / "earlier.lmr");
  ASSERT_TRUE(StartToLogin({"--model", "K47R", "--fps", "30", "--alarm", "0x0004"},
                           "Record Path=" + records.string() + "\n"));
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(LookUntil([&] { return HoldsARecording(records); })) << "no alarm recording";

  PressDeleteWhileHeld(list);
  if (HasFatalFailure()) return;
  SignalAndCheckEnd();

  ExpectDeleteToldNotSaved();
  const std::string trace = tavix::test::readFile(programs() / "trace.log");
  const std::string listName = (programs() / "AlarmData.dat").string();
  EXPECT_NE(trace.find(": " + listName + ": the program closed while another copy of Tavix held the list"),
            std::string::npos)
      << trace;
  EXPECT_TRUE(HoldsARecording(records));
}

// The window system's close of the main window (a window manager's close button) while the Delete
// waits for the list another copy holds ends the program as a signal does, at once: the list is as it
// was, and trace.log tells the Delete as not saved.
TEST_F(ProgramSignalAtAlarmList, TheMainWindowsCloseWhileTheDeleteWaitsEndsTheProgramAtOnce) {
  const fs::path list = MakeList(home() / "earlier.lmr");
  const std::string before = tavix::test::readFile(list);
  ASSERT_TRUE(StartToLogin({"--model", "K47R"}));
  ASSERT_TRUE(LogIn());
  PressDeleteWhileHeld(list);
  if (HasFatalFailure()) return;
  RequestCloseAndCheckEnd();
  EXPECT_LT(endedMs, kCloseBoundMs) << "the close waited for another copy";
  EXPECT_EQ(tavix::test::readFile(list), before);
  ExpectDeleteToldNotSaved();
}

}  // namespace
