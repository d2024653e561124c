#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/lifecycle_fixture.h"
#include "app/tavix_app.h"
#include "settings/long_profile.h"

using tavix::app::RunMainWindowClosePath;

using namespace lifecycle_test;
using namespace tavix::platform;

namespace {

class ClosePath : public LifecycleFixture {};

}  // namespace

// Whichever way the window closes (its button, the life-time request or the window
// system), the same path finishes an open manual recording and saves the settings.
TEST_F(ClosePath, FinishesAnOpenRecordingSavesTheSettingsAndEndsEveryThread) {
  CopyShippedCtrlFile();
  Prepare();
  AttachMainWindow();
  ASSERT_EQ(InitProcessResource(), 1);
  ASSERT_EQ(InitLoginResource(), 1);
  KernelObject& app = *g_lpApp;
  ASSERT_EQ(app.C_UserRecord.OpenRecordFile(folder.string() + "/"), 1);
  ASSERT_TRUE(app.C_UserRecord.m_File.IsOpen());
  app.CSettingINI.m_wWebPort = 8081;

  EXPECT_EQ(RunMainWindowClosePath(), 1);
  EXPECT_FALSE(app.C_UserRecord.m_File.IsOpen());
  EXPECT_NE(readText(folder / "Setting.ini").find("ServerPort=8081"), std::string::npos);
  const HANDLE gone[] = {app.h_ConnectionThread, app.h_ComposeImageDataThread, app.h_ShowImageDataThread,
                         app.h_Process_KernelMessageThread, app.h_Process_Terminate_Thread,
                         app.h_Process_Init_Thread, app.h_ReLoginThread};
  for (const auto& thread : gone) EXPECT_EQ(thread, nullptr);
  EXPECT_FALSE(app.C_UserRecord.Thread());
  EXPECT_FALSE(app.C_AlarmRecord.m_hThread);

  // A second close (the window system's request after the button) finds nothing left.
  EXPECT_EQ(RunMainWindowClosePath(), 1);
}

// A Setting.ini longer than a profile is read is not written over by the save at the close, which
// is noted in trace.log as a failed save, with the file and the reason.
TEST_F(ClosePath, ASettingsFileNotReadWholeStaysAndTheFailedSaveIsNoted) {
  const std::string image = tavix::test::profileBeyondTheReadBound(readText(folder / "Setting.ini"));
  std::ofstream(folder / "Setting.ini", std::ios::binary) << image;
  Prepare();
  g_lpApp->CSettingINI.m_wWebPort = 8081;

  EXPECT_EQ(RunMainWindowClosePath(), 1);
  EXPECT_TRUE(readText(folder / "Setting.ini") == image) << "Setting.ini changed";
  const std::string line = "WriteSetting failed: " + (folder / "Setting.ini").string() + ": File too large\r\n";
  EXPECT_NE(TraceLog().find(line), std::string::npos) << TraceLog();
}
