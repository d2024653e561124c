#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/lifecycle_fixture.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "gui/message_box_service.h"
#include "gui/vtx_button.h"
#include "support_qt/process_events_until.h"
#include "mainwnd/tavix_dlg.h"
#include "net/cgi_command_table.h"
#include "support/compressed_time.h"
#include "support/devsim_fixture.h"

namespace tavix::test {

// A main window over the whole runtime: the shipped CtrlFile.ini, a login to the
// simulator and, when asked, the process and session threads; message boxes recorded.
class SessionWindowFixture : public lifecycle_test::LifecycleFixture {
 protected:
  void SetUp() override {
    LifecycleFixture::SetUp();
    windowBoxes->clear();
    previousBoxes_ = gui::setMessageBoxService(windowBoxes);
  }
  void TearDown() override {
    // As the program does: the window's close path ends the threads before it goes.
    if (window && !window->destroyed()) window->DestroyWindow();
    window.reset();
    gui::setMessageBoxService(previousBoxes_);
    LifecycleFixture::TearDown();
  }

  void open(const testsupport::Devsim& devsim, bool startThreads, const char* user = "admin",
            const char* password = "admin") {
    prepareSession(devsim, startThreads, user, password);
    window = std::make_unique<CTavixDlg>(*g_lpApp);
    ASSERT_EQ(window->OnInitDialog(), 1);
  }

  // The login and, when asked, the threads: all a main window needs before it is built.
  void prepareSession(const testsupport::Devsim& devsim, bool startThreads, const char* user = "admin",
                      const char* password = "admin") {
    CopyShippedCtrlFile();
    Prepare();
    KernelObject& app = *g_lpApp;
    LocalIpAddress.set("127.0.0.1");
    app.CSettingINI.m_strServerName.set(devsim.address());
    app.CSettingINI.m_wWebPort = devsim.port();
    // The account a re-login uses again.
    app.CSettingINI.m_strUserName.set(user);
    app.CSettingINI.m_strPassword.set(password);
    app.CSettingINI.m_strRecordPath.set(folder.string() + "/");
    app.b_TurboRepeatStep = 5;
    // The "Channel DVR" button: the recorder's own keys.
    app.CSettingINI.m_bSelectedChannel = 0;
    // The login and the window's set-up keep real time: only the waits a test means to
    // run out are compressed, after it.
    const testsupport::CompressedTime realTime(1.0);
    ASSERT_TRUE(tavix::app::TakeLoginReply(
        tavix::app::SendLoginRequest(tavix::net::kCgiLogin, tavix::net::BuildLoginQuery(user, password), 15), app));
    if (startThreads) {
      ASSERT_EQ(InitProcessResource(), 1);
      ASSERT_EQ(InitLoginResource(), 1);
    }
  }

  CVtxButton* control(int id) const { return window->findChild<CVtxButton*>(QString::number(id)); }
  void press(int id) const {
    CVtxButton* button = control(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }

  std::shared_ptr<gui::RecordingMessageBoxService> windowBoxes = std::make_shared<gui::RecordingMessageBoxService>();
  std::unique_ptr<CTavixDlg> window;

 private:
  std::shared_ptr<gui::MessageBoxService> previousBoxes_;
};

}  // namespace tavix::test
