/*
 * Checks what InitKernelObject leaves in the global g_lpApp. Without a control file it returns 0,
 * but the object is still made and the session id is cleared. Its start values are set, and every
 * listed handle and buffer is still null, apart from the connect-finish event, which exists but is
 * not signalled. When the program folder holds the shipped control file, it returns 1, and each
 * DeviceTypeTable row is bound to a command record carrying that row's name.
 */
#include "app/kernel_object.h"

#include <gtest/gtest.h>

#include "app/session_globals.h"
#include "ptz/device_type_table.h"
#include "ptz/program_folder_fixture.h"

using tavix::ptz::kDeviceTypeCount;

namespace {

class KernelObjectCreation : public ProgramFolderFixture {};

}  // namespace

TEST_F(KernelObjectCreation, WithoutCtrlFileReturnsZeroAndTheObjectExists) {
  // A session id set beforehand shows that creation empties it, as the last check of this test
  // expects.
  g_szSessionID = "left from before";
  ASSERT_EQ(InitKernelObject(), 0);
  ASSERT_NE(g_lpApp, nullptr);
  EXPECT_EQ(Shown(4094), 1u);
  EXPECT_EQ(g_lpApp->dw_CtrlFileDeviceCount, 0u);
  EXPECT_EQ(g_lpApp->lp_CtrlFileDevices, nullptr);
  // The row's name goes into the failure message, so a failing row can be told apart.
  for (const auto& row : DeviceTypeTable) EXPECT_EQ(row.lp_CommandRecord, nullptr) << row.name;
  EXPECT_TRUE(g_szSessionID.empty());
}

TEST_F(KernelObjectCreation, StoresTheStartValues) {
  ASSERT_EQ(InitKernelObject(), 0);
  const KernelObject& app = *g_lpApp;
  EXPECT_EQ(app.dw_LifeTime, -1);
  EXPECT_EQ(app.b_VideoClickMode, 1);
  EXPECT_EQ(app.w_MarkX, 50);
  EXPECT_EQ(app.w_MarkY, 50);
  EXPECT_EQ(app.w_MarkParam1, 50);
  EXPECT_EQ(app.w_MarkParam2, 50);
  EXPECT_EQ(app.w_MarkFrames, 0);
  EXPECT_EQ(app.b_TurboRepeatStep, 5);
  EXPECT_EQ(app.b_StreamFormat, 4);
  EXPECT_EQ(app.str_ClientVersion.get(), "1.0.6.3");

  // The handles are gathered so that one loop checks each is still null after creation.
  const HANDLE zeroHandles[] = {app.h_Process_KernelMessageThread, app.h_KernelMessageSemaphore,
                                app.h_KernelMessageLockSemaphore, app.h_ConnectionThread,
                                app.h_GetJpegImageThread, app.h_ReLoginThread,
                                app.h_StartToGetJpegImageEvent, app.h_EndofGetJpegImageEvent,
                                app.h_SocketBufferFreeSemaphore, app.h_PreviewReadySemaphore,
                                app.st_PlayerLink.hFileMutex};
  for (const auto& h : zeroHandles) EXPECT_EQ(h, nullptr);
  EXPECT_EQ(app.lp_SocketBuffer, nullptr);
  EXPECT_EQ(app.lp_ImageBuffer, nullptr);
  EXPECT_EQ(app.lp_PreviewBuffer, nullptr);
  EXPECT_EQ(app.dw_KernelMessageParam1, 0u);
  EXPECT_EQ(app.dw_KernelMessageParam2, 0u);
  EXPECT_EQ(app.f_SessionActive, 0);
  EXPECT_EQ(app.f_StreamAlive, 0);
  EXPECT_EQ(app.dw_StreamBytes, 0u);
  EXPECT_EQ(app.dw_Capability, 0u);
  EXPECT_EQ(app.b_MultiChannel, 0);
  EXPECT_EQ(app.b_VideoMode, 0);
  EXPECT_EQ(app.b_InfoLineState, 0);
  EXPECT_EQ(app.h_MainDialogHandle, 0u);
  EXPECT_EQ(app.lp_MainDialog, nullptr);
  EXPECT_EQ(app.f_SystemDialogOpen, 0);
  EXPECT_EQ(app.st_FrameIntervals[0].dw_FrameInterval, 0u);
  EXPECT_EQ(app.st_PlayerLink.dwNotifyBytes, 0u);

  // The connect-finish event exists and is not signalled.
  ASSERT_NE(app.h_ConnectFinishEvent, nullptr);
  // A wait of 0 ms only polls, so kWaitTimeout here means the event is not signalled.
  EXPECT_EQ(tavix::platform::waitOne(app.h_ConnectFinishEvent, 0), tavix::platform::kWaitTimeout);
}

TEST_F(KernelObjectCreation, WithTheShippedCtrlFileBindsEveryDeviceType) {
  // Pointing the program folder at the build's binary folder, where the shipped control file lies,
  // turns the 0 of the first test into 1.
  tavix::platform::setProgramFolder(TAVIX_BIN_DIR);
  ASSERT_EQ(InitKernelObject(), 1);
  EXPECT_EQ(g_lpApp->dw_CtrlFileDeviceCount, kDeviceTypeCount);
  for (const auto& row : DeviceTypeTable) {
    ASSERT_NE(row.lp_CommandRecord, nullptr) << row.name;
    EXPECT_EQ(row.lp_CommandRecord->deviceName(), row.name);
  }
  // Reading the shipped file raises no message at all.
  EXPECT_TRUE(messages.empty());
}
