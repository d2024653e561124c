#include "login/connect_progress_dialog.h"

#include <QLabel>

#include <set>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "login/dialog_services_fixture.h"
#include "net/scoped_kernel_object.h"
#include "support/devsim_fixture.h"

using tavix::testsupport::Devsim;

namespace {

class ConnectProgress : public tavix::test::DialogServices {
 protected:
  void SetUp() override {
    DialogServices::SetUp();
    LocalIpAddress.set("127.0.0.1");
  }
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
  constexpr Case kCases[] = {{"admin", 1}, {"wrong", -1}};
  for (const auto& c : kCases) {
    CConnectProgressDialog dialog(nullptr, params(sim, c.password));
    dialog.setProgressText("Connect 127.0.0.1");
    dialog.show();
    ASSERT_TRUE(processUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), c.result) << c.password;
  }
  EXPECT_EQ(app->w_UserLevel.load(), 30);
  EXPECT_EQ(app->str_ProductID.get(), "K47R");
  EXPECT_EQ(app->str_FWVersion.get(), "1013");
}

TEST_F(ConnectProgress, MovesItsPointsUntilEscEndsIt) {
  Devsim sim({"--fault", "/Login.cgi=stall"});
  ASSERT_TRUE(sim.started());
  CConnectProgressDialog dialog(nullptr, params(sim, "admin"));
  dialog.setProgressText("Connect 127.0.0.1");
  dialog.show();
  auto* label = control<QLabel>(dialog, CConnectProgressDialog::IDC_PROGRESS_TEXT);
  EXPECT_EQ(label->text(), "Connect 127.0.0.1");
  std::set<std::string> seen;
  ASSERT_TRUE(processUntil([&] {
    seen.insert(label->text().toStdString());
    return seen.size() == 5;
  }));
  EXPECT_EQ(seen, (std::set<std::string>{"Connect 127.0.0.1", "Connect 127.0.0.1 .", "Connect 127.0.0.1 ..",
                                         "Connect 127.0.0.1 ...", "Connect 127.0.0.1 ...."}));
  savePicture(dialog, "connect_progress_dialog.png");
  dialog.reject();
  EXPECT_EQ(dialog.result(), 0);
  g_lpLogin->CloseThread();
}
