#include "login/device_search_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>
#include <string_view>

#include "login/confirm_authority_dialog.h"
#include "login/dialog_services_fixture.h"
#include "login/program_close_probe.h"
#include "net/blocking_socket.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "platform/local_address.h"
#include "support/devsim_fixture.h"
#include "support/discovery_loopback.h"
#include "support_qt/input_method_answer.h"

using tavix::net::CurrentDiscoverySettings;
using tavix::net::DiscoverySettings;
using tavix::net::SetDiscoverySettings;

namespace {

using tavix::testsupport::Devsim;
using tavix::testsupport::DiscoveryLoopback;

constexpr char kGateDevice[] = "000e531a2b3c,83,192.168.1.20,80";
// Until the test has seen what it waits for, the exchanges' clock runs four times slower than
// nominal (a search's 5 s of silence last 20 s for a simulator just started); the wait that must
// pass without an answer runs at a twentieth.
constexpr double kAnswerScale = 4.0;
constexpr double kSilenceScale = 0.05;
// A change left unanswered while its dialog ends itself still waits its time out, at a quarter.
constexpr double kOwnEndScale = 0.25;

class DeviceSearch : public tavix::test::DialogServices {
 protected:
  void SetUp() override {
    DialogServices::SetUp();
    tavix::platform::setLocalIpv4("127.0.0.1");
    tavix::platform::setTimeScale(kAnswerScale);
    previous_ = CurrentDiscoverySettings();
    SetDiscoverySettings(loop.settings());
    // The prompt answers with this account.
    runner->setHandler([this](QDialog& dialog) {
      control<QLineEdit>(dialog, CConfirmAuthorityDialog::IDC_USER)->setText(QString::fromStdString(user));
      control<QLineEdit>(dialog, CConfirmAuthorityDialog::IDC_PASSWORD)->setText("admin");
      savePicture(dialog, "confirm_authority_dialog.png");
      dialog.accept();
      return static_cast<int>(QDialog::Accepted);
    });
  }
  void TearDown() override {
    SetDiscoverySettings(previous_);
    tavix::platform::setTimeScale(1.0);
    DialogServices::TearDown();
  }

  std::unique_ptr<Devsim> startDevsim(std::vector<std::string> more) {
    auto sim = std::make_unique<Devsim>(loop.devsimArgs(std::move(more)));
    EXPECT_TRUE(sim->started());
    return sim;
  }
  // The search to its end once `answers` rows are listed: only the silence after them, which ends
  // the search, is compressed. A search that must end unanswered starts with the clock compressed.
  bool searched(CDeviceSearchDialog& dialog, int answers) {
    const bool listed = processUntil([&] { return list(dialog)->topLevelItemCount() >= answers; });
    tavix::platform::setTimeScale(kSilenceScale);
    const bool ended = processUntil([&] { return !dialog.searching(); });
    tavix::platform::setTimeScale(kAnswerScale);
    return listed && ended;
  }
  static QTreeWidget* list(CDeviceSearchDialog& d) { return control<QTreeWidget>(d, CDeviceSearchDialog::IDC_DEVICE_LIST); }
  static void click(CDeviceSearchDialog& d, int id) { control<QPushButton>(d, id)->click(); }
  static void selectRow(CDeviceSearchDialog& d, int row) { list(d)->setCurrentItem(list(d)->topLevelItem(row)); }

  DiscoveryLoopback loop;
  tavix::test::ScopedKernelObject app;
  std::string user = "admin";

 private:
  DiscoverySettings previous_;
};

}  // namespace

TEST_F(DeviceSearch, ListsEveryAnswerWithTheLastOnTop) {
  app.settings().m_wLastMac1 = 0x2b;
  app.settings().m_wLastMac2 = 0x3d;
  auto sim = startDevsim({"--discovery-device", kGateDevice, "--discovery-device",
                          "000e531a2b3d,90,192.168.1.21,8080,20"});
  CDeviceSearchDialog dialog;
  EXPECT_FALSE(control<QPushButton>(dialog, CDeviceSearchDialog::IDOK)->isEnabled());
  EXPECT_EQ(dialog.windowTitle(), " Search .");
  ASSERT_TRUE(searched(dialog, 2));
  EXPECT_EQ(dialog.windowTitle(), "Stop_Search");
  ASSERT_EQ(list(dialog)->topLevelItemCount(), 2);
  const QTreeWidgetItem* top = list(dialog)->topLevelItem(0);
  EXPECT_EQ(top->text(0), "192.168.1.21");
  EXPECT_EQ(top->text(1), "00:0e:53:1a:2b:3d");
  EXPECT_EQ(top->text(2), "8080");
  EXPECT_EQ(top->text(3), "Video Server");
  EXPECT_EQ(top->text(4), "PREVIOUS");
  EXPECT_EQ(list(dialog)->topLevelItem(1)->text(3), "4CH MPEG4 DVR");
  EXPECT_EQ(list(dialog)->topLevelItem(1)->text(4), "");
  EXPECT_EQ(list(dialog)->headerItem()->text(4), "PRE USED");
  // The edits show the answer that came last until a row is chosen.
  EXPECT_EQ(control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_IP)->text(), "192.168.1.21");
  selectRow(dialog, 1);
  EXPECT_EQ(control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_IP)->text(), "192.168.1.20");
  EXPECT_TRUE(control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_GATEWAY)->isEnabled());
  dialog.show();
  savePicture(dialog, "device_search_dialog.png");
}

TEST_F(DeviceSearch, SilenceEndsTheSearchAndOkHandsNothingOver) {
  tavix::platform::setTimeScale(kSilenceScale);
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 0));
  EXPECT_EQ(dialog.windowTitle(), "Stop_Search");
  EXPECT_EQ(list(dialog)->topLevelItemCount(), 0);
  EXPECT_TRUE(control<QPushButton>(dialog, CDeviceSearchDialog::IDOK)->isEnabled());
  click(dialog, CDeviceSearchDialog::IDOK);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.handOver());
}

// The addresses are refused unless they are dotted digits and the port takes only digits, so they have
// nothing to compose: a dead key types nothing there and the key after it arrives.
TEST_F(DeviceSearch, TheAddressesAndThePortTakeTheirKeysWithoutTheInputMethod) {
  tavix::platform::setTimeScale(kSilenceScale);
  CDeviceSearchDialog dialog;
  for (int id : {CDeviceSearchDialog::IDC_IP, CDeviceSearchDialog::IDC_NET_MASK, CDeviceSearchDialog::IDC_GATEWAY,
                 CDeviceSearchDialog::IDC_DNS, CDeviceSearchDialog::IDC_WEB_PORT}) {
    QLineEdit* box = control<QLineEdit>(dialog, id);
    box->setEnabled(true);
    EXPECT_FALSE(tavix::test::TakesInputMethod(*box)) << id;
  }
  ASSERT_TRUE(searched(dialog, 0));
}

TEST_F(DeviceSearch, ApplyWithoutAChangeSendsNothing) {
  auto sim = startDevsim({"--discovery-device", kGateDevice});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  click(dialog, CDeviceSearchDialog::IDC_APPLY);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4044)});
  selectRow(dialog, 0);
  click(dialog, CDeviceSearchDialog::IDC_APPLY);
  EXPECT_EQ(boxTexts().back(), text(4067));
  EXPECT_TRUE(sim->requestsTo("udp:QN_SET_IP").empty());
}

TEST_F(DeviceSearch, ADeviceOutsideTheGateCannotBeChanged) {
  auto sim = startDevsim({"--discovery-device", "000e531a2b3c,113,192.168.1.20,80"});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  selectRow(dialog, 0);
  EXPECT_EQ(list(dialog)->topLevelItem(0)->text(3), "4CH NETWORK DVR");
  click(dialog, CDeviceSearchDialog::IDC_RESET_DEFAULT);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4036)});
  EXPECT_TRUE(runner->dialogs().empty());
}

TEST_F(DeviceSearch, AnEmptyAccountIsRefusedBeforeAnythingIsSent) {
  auto sim = startDevsim({"--discovery-device", kGateDevice});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  selectRow(dialog, 0);
  user.clear();
  click(dialog, CDeviceSearchDialog::IDC_RESET_DEFAULT);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4080)});
  EXPECT_TRUE(sim->requestsTo("udp:QN_RESET").empty());
}

TEST_F(DeviceSearch, TellsTheDeviceAnswerAndHandsTheEditedDeviceOver) {
  struct Case {
    const char* status;
    int button;
    unsigned message;
    bool handsOver;
  };
  constexpr Case kCases[] = {
      {"0", CDeviceSearchDialog::IDC_APPLY, 4081, true},
      {"1", CDeviceSearchDialog::IDC_APPLY, 4005, true},
      {"2", CDeviceSearchDialog::IDC_APPLY, 4102, true},
      {"7", CDeviceSearchDialog::IDC_APPLY, 4004, true},
      {"none", CDeviceSearchDialog::IDC_APPLY, 4064, true},
      {"1", CDeviceSearchDialog::IDC_RESET_DEFAULT, 4062, false},
      {"7", CDeviceSearchDialog::IDC_RESET_DEFAULT, 4061, false},
      {"none", CDeviceSearchDialog::IDC_RESET_DEFAULT, 4064, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.button));
    boxes->clear();
    auto sim = startDevsim({"--discovery-device", kGateDevice, "--discovery-status", c.status, "--discovery-noise"});
    CDeviceSearchDialog dialog;
    ASSERT_TRUE(searched(dialog, 1));
    selectRow(dialog, 0);
    control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_IP)->setText("192.168.1.30");
    control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_WEB_PORT)->setText("8081");
    // Only the change nobody answers waits out its time, compressed.
    const bool unanswered = std::string_view(c.status) == "none";
    if (unanswered) tavix::platform::setTimeScale(kSilenceScale);
    click(dialog, c.button);
    tavix::platform::setTimeScale(kAnswerScale);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(c.message)});
    const bool apply = c.button == CDeviceSearchDialog::IDC_APPLY;
    const auto sent = sim->requestsTo(apply ? "udp:QN_SET_IP" : "udp:QN_RESET");
    ASSERT_EQ(sent.size(), 1u);
    // RESET DEFAULT sends the values read when the row was chosen.
    EXPECT_EQ(static_cast<unsigned char>(sent[0].body[59]), apply ? 30 : 20);
    // A refused RESET DEFAULT hands nothing over, so a close keeps the login window's address.
    EXPECT_EQ(dialog.handOver(), c.handsOver);
    EXPECT_EQ(dialog.handOverIP(), c.handsOver ? (apply ? "192.168.1.30" : "192.168.1.20") : "");
  }
}

// The MAC box is read-only and only shows the chosen device's MAC: whatever text lands in it, APPLY
// sends the device's own MAC, which the device answers, and hands the device over.
TEST_F(DeviceSearch, ApplySendsTheDevicesOwnMacWhateverItsBoxShows) {
  auto sim = startDevsim({"--discovery-device", kGateDevice, "--discovery-status", "0"});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  selectRow(dialog, 0);
  control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_MAC)->setText("00:e0:a1:b2:c3:d4");
  control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_IP)->setText("192.168.1.30");
  click(dialog, CDeviceSearchDialog::IDC_APPLY);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4081)});
  const auto sent = sim->requestsTo("udp:QN_SET_IP");
  ASSERT_EQ(sent.size(), 1u);
  constexpr std::size_t kMacAt = 18;
  EXPECT_EQ(sent[0].body.substr(kMacAt, 6), std::string("\x00\x0e\x53\x1a\x2b\x3c", 6));
  EXPECT_TRUE(dialog.handOver());
}

TEST_F(DeviceSearch, ApplyRefusesAnAddressItCannotSendAndNamesTheField) {
  struct Case {
    int edit;
    std::string_view field;
  };
  constexpr Case kCases[] = {{CDeviceSearchDialog::IDC_IP, "Server IP"},
                             {CDeviceSearchDialog::IDC_NET_MASK, "Net Mask"},
                             {CDeviceSearchDialog::IDC_GATEWAY, "Gateway"},
                             {CDeviceSearchDialog::IDC_DNS, "DNS Server"}};
  auto sim = startDevsim({"--discovery-device", kGateDevice, "--discovery-status", "0"});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  selectRow(dialog, 0);
  for (const auto& c : kCases) {
    boxes->clear();
    QLineEdit* field = control<QLineEdit>(dialog, c.edit);
    const QString kept = field->text();
    for (const char* typed : {"192.168.1.300", "192.168.1", ""}) {
      field->setText(typed);
      click(dialog, CDeviceSearchDialog::IDC_APPLY);
      EXPECT_EQ(boxTexts().back(), text(4128) + "\n" + std::string(c.field)) << typed;
      EXPECT_EQ(field->text(), typed) << "the text stays for correction";
    }
    field->setText(kept);
  }
  EXPECT_TRUE(runner->dialogs().empty()) << "no account prompt";
  EXPECT_TRUE(sim->requestsTo("udp:QN_SET_IP").empty());
  EXPECT_FALSE(dialog.handOver());
}

TEST_F(DeviceSearch, OkHandsTheSelectedDeviceToTheLoginWindow) {
  auto sim = startDevsim({"--discovery-device", kGateDevice});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  selectRow(dialog, 0);
  click(dialog, CDeviceSearchDialog::IDOK);
  EXPECT_TRUE(dialog.handOver());
  EXPECT_EQ(dialog.handOverIP(), "192.168.1.20");
  EXPECT_EQ(dialog.webPort(), 80);
}

// An answer naming an address no device is reached at (this host, multicast, broadcast) is not listed,
// so it can never fill the login window and take the user's password to this machine.
TEST_F(DeviceSearch, AnAnswerWithAnAddressNoDeviceHasIsNotListed) {
  auto sim = startDevsim({"--discovery-device", "000e531a2b01,83,0.0.0.0,80", "--discovery-device",
                          "000e531a2b02,83,0.1.2.3,80", "--discovery-device", "000e531a2b03,83,224.0.0.1,80",
                          "--discovery-device", "000e531a2b04,83,255.255.255.255,80", "--discovery-device",
                          kGateDevice});
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 1));
  ASSERT_EQ(list(dialog)->topLevelItemCount(), 1);
  EXPECT_EQ(list(dialog)->topLevelItem(0)->text(0), "192.168.1.20");
  selectRow(dialog, 0);
  click(dialog, CDeviceSearchDialog::IDOK);
  EXPECT_EQ(dialog.handOverIP(), "192.168.1.20");
}

TEST_F(DeviceSearch, SearchAgainStartsOverAndEscDoesNotClose) {
  auto sim = startDevsim({"--discovery-device", kGateDevice});
  CDeviceSearchDialog dialog;
  dialog.show();
  ASSERT_TRUE(searched(dialog, 1));
  click(dialog, CDeviceSearchDialog::IDC_SEARCH_AGAIN);
  EXPECT_EQ(list(dialog)->topLevelItemCount(), 0);
  EXPECT_FALSE(control<QPushButton>(dialog, CDeviceSearchDialog::IDC_APPLY)->isEnabled());
  ASSERT_TRUE(searched(dialog, 1));
  EXPECT_EQ(list(dialog)->topLevelItemCount(), 1);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&dialog, &esc);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DeviceSearch, ATakenAnswerPortLeavesOnlyOk) {
  CBlockingSocket taken;
  taken.Create(SOCK_DGRAM);
  taken.Bind(CSocketAddress("0.0.0.0", loop.replyPort));
  CDeviceSearchDialog dialog;
  ASSERT_TRUE(searched(dialog, 0));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4006)});
  EXPECT_EQ(dialog.windowTitle(), "Stop_Search");
  EXPECT_TRUE(control<QPushButton>(dialog, CDeviceSearchDialog::IDOK)->isEnabled());
  EXPECT_FALSE(control<QPushButton>(dialog, CDeviceSearchDialog::IDC_SEARCH_AGAIN)->isEnabled());
  EXPECT_FALSE(list(dialog)->isEnabled());
}

// The window system's close while the device has not answered a change ends the program as a signal
// does: the change is left and its box never shows. The dialog's own end meanwhile does not.
TEST_F(DeviceSearch, TheWindowSystemsCloseDuringAChangeEndsTheProgramWithNoBox) {
  struct Case {
    const char* name;
    void (*close)(CDeviceSearchDialog&);
    bool endsProgram;
  };
  const Case kCases[] = {
      {"the window system's close", [](CDeviceSearchDialog& d) { tavix::test::PostWindowSystemClose(d); }, true},
      {"the dialog's own done()", [](CDeviceSearchDialog& d) { d.done(QDialog::Rejected); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    boxes->clear();
    auto sim = startDevsim({"--discovery-device", kGateDevice, "--discovery-status", "none"});
    CDeviceSearchDialog dialog;
    dialog.show();
    ASSERT_TRUE(searched(dialog, 1));
    selectRow(dialog, 0);
    control<QLineEdit>(dialog, CDeviceSearchDialog::IDC_IP)->setText("192.168.1.30");
    const tavix::test::CountedProgramClose programClose;
    const tavix::test::CloseOnceReady closer([&] { return !sim->requestsTo("udp:QN_SET_IP").empty(); },
                                             [&] { c.close(dialog); });
    // The change nobody answers is left by the close; only the one that must wait out its time is
    // compressed.
    tavix::platform::setTimeScale(c.endsProgram ? 1.0 : kOwnEndScale);
    click(dialog, CDeviceSearchDialog::IDC_APPLY);
    tavix::platform::setTimeScale(kAnswerScale);
    QCoreApplication::processEvents();
    ASSERT_TRUE(closer.closed()) << "the change was not sent";
    EXPECT_EQ(programClose.count(), c.endsProgram ? 1 : 0);
    EXPECT_EQ(boxTexts(), c.endsProgram ? std::vector<std::string>{} : std::vector<std::string>{text(4064)});
    // Its own end is carried out once the wait is over; the program's close takes the window otherwise.
    ASSERT_TRUE(processUntil([&] { return dialog.isVisible() == c.endsProgram; }));
  }
}
