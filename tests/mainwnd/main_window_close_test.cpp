/*
 * Closes the main window three ways: by its Close button (8202), by a posted close request and by
 * the window system. After each it checks that the window is destroyed and hidden and the record
 * file is shut. It also checks that Setting.ini is written again with the simulator's port and
 * that the application's dialog and connection pointers are cleared.
 */
#include <gtest/gtest.h>

#include "mainwnd/session_window_fixture.h"
#include "platform/window_messages.h"

using namespace lifecycle_test;

namespace {

enum class CloseBy { Button, Request, WindowSystem };

class MainWindowClose : public tavix::test::SessionWindowFixture {
 protected:
  void close(CloseBy how) {
    switch (how) {
      case CloseBy::Button:
        press(8202);
        break;
      case CloseBy::Request:
        tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
        break;
      case CloseBy::WindowSystem:
        window->close();
        break;
    }
  }
};

TEST_F(MainWindowClose, EveryCloseFinishesTheRecordingAndSavesTheSettings) {
  for (CloseBy how : {CloseBy::Button, CloseBy::Request, CloseBy::WindowSystem}) {
    tavix::testsupport::Devsim devsim;
    ASSERT_TRUE(devsim.started());
    open(devsim, true);
    KernelObject& app = *g_lpApp;
    window->show();
    ASSERT_EQ(app.C_UserRecord.OpenRecordFile(folder.string() + "/"), 1);
    // Removing the file first means the port check below can pass only after a fresh save.
    std::filesystem::remove(folder / "Setting.ini");

    close(how);
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window->destroyed(); })) << static_cast<int>(how);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(app.C_UserRecord.m_File.IsOpen());
    EXPECT_NE(readText(folder / "Setting.ini").find("ServerPort=" + std::to_string(devsim.port())),
              std::string::npos);
    EXPECT_EQ(app.lp_MainDialog, nullptr);
    EXPECT_EQ(app.h_ConnectionThread, nullptr);
    // Each pass needs a new fixture, so the loop tears down and sets up by hand.
    TearDown();
    SetUp();
  }
}

}  // namespace
