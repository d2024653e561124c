#include "login/connect_progress_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

#include <set>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "gui/gui_inbox.h"
#include "login/dialog_services_fixture.h"
#include "net/scoped_kernel_object.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "support/devsim_fixture.h"

using tavix::testsupport::Devsim;

namespace {

class ConnectProgress : public tavix::test::DialogServices {
 protected:
  void SetUp() override {
    DialogServices::SetUp();
    LocalIpAddress.set("127.0.0.1");
  }
  // Fields run host, user, password, port string; the password is the only part a test varies.
  LoginParams params(const Devsim& sim, const std::string& password) const {
    return {"127.0.0.1", "admin", password, std::to_string(sim.port())};
  }
  tavix::test::ScopedKernelObject app;
};

}  // namespace

TEST_F(ConnectProgress, EndsWithTheLoginResult) {
  Devsim sim({"--model", "K47R", "--firmware", "1013"});
  ASSERT_TRUE(sim.started());
  struct Case {
    const char* password;
    int result;
  };
  // The right password ends the dialog with 1 and a wrong one with -1.
  constexpr Case kCases[] = {{"admin", 1}, {"wrong", -1}};
  for (const auto& c : kCases) {
    CConnectProgressDialog dialog(nullptr, params(sim, c.password));
    dialog.setProgressText("Connect 127.0.0.1");
    dialog.show();
    ASSERT_TRUE(processUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), c.result) << c.password;
  }
  // The failed second login leaves what the first stored: user level 30 and the model and firmware
  // passed to the simulator.
  EXPECT_EQ(app->w_UserLevel.load(), 30);
  EXPECT_EQ(app->str_ProductID.get(), "K47R");
  EXPECT_EQ(app->str_FWVersion.get(), "1013");
}

TEST_F(ConnectProgress, MovesItsPointsUntilEscEndsIt) {
  // The stalled /Login.cgi keeps the login pending, so the dialog stays up long enough for its
  // label to cycle.
  Devsim sim({"--fault", "/Login.cgi=stall"});
  ASSERT_TRUE(sim.started());
  CConnectProgressDialog dialog(nullptr, params(sim, "admin"));
  dialog.setProgressText("Connect 127.0.0.1");
  dialog.show();
  auto* label = control<QLabel>(dialog, CConnectProgressDialog::IDC_PROGRESS_TEXT);
  EXPECT_EQ(label->text(), "Connect 127.0.0.1");
  std::set<std::string> seen;
  // The loop waits until five distinct label texts have appeared: the set text, then a space and
  // one to four dots.
  ASSERT_TRUE(processUntil([&] {
    seen.insert(label->text().toStdString());
    return seen.size() == 5;
  }));
  EXPECT_EQ(seen, (std::set<std::string>{"Connect 127.0.0.1", "Connect 127.0.0.1 .", "Connect 127.0.0.1 ..",
                                         "Connect 127.0.0.1 ...", "Connect 127.0.0.1 ...."}));
  savePicture(dialog, "connect_progress_dialog.png");
  // Rejecting ends the dialog with 0 while the worker still waits on the stalled request, so
  // CloseThread ends it.
  dialog.reject();
  EXPECT_EQ(dialog.result(), 0);
  g_lpLogin->CloseThread();
}

// Esc or the window system's close while the device holds the login: the box goes with 0, the
// worker is asked to stop, and neither its result nor its "Login error !!" comes later.
TEST_F(ConnectProgress, EscOrACloseLeavesTheLoginAndNothingOfItShowsLater) {
  // Message boxes go to the recording sink, so boxTexts() sees anything the worker would show.
  tavix::gui::installRuntimeMessageBoxes();
  // The two-minute stall puts the request's time-out far past the test, so only the stop request
  // can end the worker.
  Devsim sim({"--fault", "/Login.cgi=stall", "--stall-ms", "120000"});
  ASSERT_TRUE(sim.started());
  struct Way {
    const char* name;
    void (*leave)(CConnectProgressDialog&);
  };
  // Esc is sent at once to the dialog, while the close is posted to its native window and arrives
  // through the event loop.
  const Way ways[] = {
      {"Esc",
       [](CConnectProgressDialog& d) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&d, &press);
       }},
      {"the window system's close",
       [](CConnectProgressDialog& d) { QCoreApplication::postEvent(d.windowHandle(), new QCloseEvent); }},
  };
  for (const Way& way : ways) {
    // The simulator serves both iterations, so the earlier requests are counted; leaving only
    // after this dialog's login has reached the device stops the worker mid-request.
    const std::size_t asked = sim.requestsTo("/Login.cgi").size();
    CConnectProgressDialog dialog(nullptr, params(sim, "admin"));
    dialog.show();
    ASSERT_TRUE(processUntil([&] { return sim.requestsTo("/Login.cgi").size() > asked; })) << way.name;
    way.leave(dialog);
    ASSERT_TRUE(processUntil([&] { return !dialog.isVisible(); })) << way.name;
    EXPECT_EQ(dialog.result(), 0) << way.name;
    // Asked to stop, the worker wakes at once, long before the held login's time-out.
    ASSERT_TRUE(processUntil([] { return tavix::platform::threadExitCode(g_lpLogin->m_hThread, nullptr); }))
        << way.name << ": the login still runs";
    // A marker behind anything the worker queued: once it has run, so has that.
    bool drained = false;
    tavix::gui::postToGuiThread([&drained] { drained = true; });
    ASSERT_TRUE(processUntil([&drained] { return drained; })) << way.name;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{}) << way.name;
  }
  g_lpLogin->CloseThread();
  tavix::platform::setMessageBoxSink({});
}
