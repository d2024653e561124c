// The built program as a process of its own against the simulator, on a private X server the test
// starts: a SIGTERM while the Alarm List page's Delete waits for the list another copy holds, and an
// alarm recording runs, ends the process in order within the close's bound. The close finishes the
// recording without waiting on the list, and trace.log tells both the Delete and the recording's
// entry that the list could not take.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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
  static bool HoldsARecording(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".lmr" && entry.path().filename() != "earlier.lmr") return true;
    return false;
  }

  fs::path listFolder_;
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

  const tavix::test::ReadsOfAFile reads(list);
  ASSERT_TRUE(OpenSystemConfig());
  ASSERT_TRUE(PressKeys(kToAlarmList));
  ASSERT_TRUE(reads.oneEnded(std::chrono::milliseconds(kStartBoundMs))) << "the Alarm List page read no list";
  tavix::test::AnotherCopysLock held(list);
  ASSERT_TRUE(PressKeys(kPressDelete));
  // The Delete has read the list, and waits for the lock.
  ASSERT_TRUE(reads.oneEnded(std::chrono::milliseconds(kStartBoundMs))) << "the Delete read no list";
  SignalAndCheckEnd();

  const std::string trace = tavix::test::readFile(programs() / "trace.log");
  const std::string listName = (programs() / "AlarmData.dat").string();
  EXPECT_NE(trace.find(listName + " could not be saved"), std::string::npos) << trace;
  EXPECT_NE(trace.find(": " + listName + ": the program closed while another copy of Tavix held the list"),
            std::string::npos)
      << trace;
  EXPECT_TRUE(HoldsARecording(records));
}

}  // namespace
