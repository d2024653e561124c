// The login window offscreen: its controls, skin, input rules and its login against the
// device simulator.
#include "login/login_dialog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session_globals.h"
#include "gui/vtx_button.h"
#include "login/ip_record_file.h"
#include "gui/dlg_get_path.h"
#include "login/confirm_authority_dialog.h"
#include "login/connect_progress_dialog.h"
#include "login/device_search_dialog.h"
#include "login/upgrade_dialog.h"
#include "login/login_window_fixture.h"
#include "login/server_address.h"
#include "net/scoped_name_resolver.h"
#include "platform/clock.h"
#include "platform/local_address.h"
#include "platform/process.h"
#include "res/string_table.h"
#include "support/compress_when_held.h"
#include "support/discovery_loopback.h"
#include "support_qt/input_method_answer.h"
#include "settings/temp_folder.h"
#include "support_qt/type_keys.h"

using tavix::login::IDC_LOGIN_ADDRESS;
using tavix::login::IDC_LOGIN_BITRATE;
using tavix::login::IDC_LOGIN_CANCEL;
using tavix::login::IDC_LOGIN_CONNECT;
using tavix::login::IDC_LOGIN_COPY;
using tavix::login::IDC_LOGIN_IP;
using tavix::login::IDC_LOGIN_PASSWORD;
using tavix::login::IDC_LOGIN_PLAYER;
using tavix::login::IDC_LOGIN_PORT;
using tavix::login::IDC_LOGIN_SEARCH;
using tavix::login::IDC_LOGIN_UPGRADE;
using tavix::login::IDC_LOGIN_USER;
using tavix::login::IPRecordFile;
using tavix::login::kLoginBackground;
using tavix::login::kLoginDigitPoint;
using tavix::login::kLoginDownMiddle;
using tavix::login::kLoginLeftDown;
using tavix::login::kLoginLeftMiddle;
using tavix::login::kLoginLeftTop;
using tavix::login::kLoginRightDown;
using tavix::login::kLoginRightMiddle;
using tavix::login::kLoginRightTop;
using tavix::login::kLoginRunning;
using tavix::login::kLoginTopMiddle1;
using tavix::login::kLoginTopMiddle2;
using tavix::login::LoginDigitPictures;
using tavix::login::LoginEditTable;
using tavix::login::LoginFramePictures;
using tavix::net::CurrentDiscoverySettings;
using tavix::net::DiscoverySettings;
using tavix::net::SetDiscoverySettings;

namespace {

using tavix::test::pumpUntil;
using tavix::testsupport::Devsim;

QLineEdit* edit(const LoginDialog& dialog, WORD id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
CVtxButton* button(const LoginDialog& dialog, WORD id) {
  return dialog.findChild<CVtxButton*>(QString::number(id));
}
QColor pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

void pressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

// Until the test has seen the device's answer, the exchanges' clock runs four times slower than
// nominal (the search's 5 s of silence last 20 s for a simulator just started); only the silence
// after the answer, which ends the search, runs at a twentieth.
constexpr double kAnswerScale = 4.0;
constexpr double kSilenceScale = 0.05;

// Waits for the search to end and selects the first device it found; false when none.
bool selectFirstFoundDevice(CDeviceSearchDialog* search) {
  auto* list = search ? search->findChild<QTreeWidget*>(QString::number(CDeviceSearchDialog::IDC_DEVICE_LIST)) : nullptr;
  if (!list) return false;
  const bool listed = pumpUntil([&] { return list->topLevelItemCount() > 0; });
  tavix::platform::setTimeScale(kSilenceScale);
  const bool ended = pumpUntil([&] { return !search->searching(); });
  // What the test does next with the device is answered: it gets the generous ceiling again.
  tavix::platform::setTimeScale(kAnswerScale);
  if (!listed || !ended) return false;
  list->setCurrentItem(list->topLevelItem(0));
  return true;
}

class LoginDialogTest : public tavix::test::LoginWindowFixture {
 protected:
  void TearDown() override {
    tavix::platform::setTimeScale(1.0);
    tavix::platform::setProcessRunner(nullptr);
    g_szSessionID.set("");
    LoginWindowFixture::TearDown();
  }

  // The upgrade's login runs as the user sees it, against the simulator; the upgrade windows that
  // open are counted in `upgrades`, which outlives the handler's use.
  void countUpgradeWindows(int& upgrades) const {
    dialogs->setHandler([&upgrades](QDialog& d) {
      if (dynamic_cast<CConnectProgressDialog*>(&d)) {
        d.show();
        if (!pumpUntil([&] { return !d.isVisible(); })) d.reject();
        return d.result();
      }
      if (dynamic_cast<CUpgradeFWDlg*>(&d)) ++upgrades;
      return 0;
    });
  }

  void fill(const LoginDialog& dialog, const Devsim& devsim, const std::string& password) {
    edit(dialog, IDC_LOGIN_IP)->setText(QString::fromStdString(devsim.address()));
    edit(dialog, IDC_LOGIN_PORT)->setText(QString::number(devsim.port()));
    edit(dialog, IDC_LOGIN_USER)->setText(QString::fromStdString(std::string(Devsim::kUser)));
    edit(dialog, IDC_LOGIN_PASSWORD)->setText(QString::fromStdString(password));
  }
};

TEST_F(LoginDialogTest, BuildsEveryControlUnderItsId) {
  LoginDialog dialog;
  EXPECT_TRUE(dialog.setUpComplete());
  EXPECT_EQ(dialog.size(), QSize(304, 341));
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  for (const auto& row : LoginButtonTable) {
    const CVtxButton* b = button(dialog, row.id);
    ASSERT_NE(b, nullptr) << row.id;
    EXPECT_EQ(b->geometry(), row.rect) << row.id;
    EXPECT_TRUE(b->bitmapLoaded()) << row.id;
    EXPECT_EQ(b->style(), BTNSTYLE_PUSH_HOVER) << row.id;
    EXPECT_FALSE(b->toolTip().isEmpty()) << row.id;
  }
  EXPECT_EQ(button(dialog, IDC_LOGIN_CONNECT)->toolTip(), "Connect");
  for (const auto& row : LoginLabelTable) {
    const CVtxButton* label = button(dialog, row.id);
    ASSERT_NE(label, nullptr) << row.id;
    EXPECT_EQ(label->geometry(), row.rect) << row.id;
    EXPECT_EQ(label->style(), BTNSTYLE_SINGLE) << row.id;
  }
  for (const auto& row : LoginEditTable) {
    ASSERT_NE(edit(dialog, row.id), nullptr) << row.id;
    EXPECT_EQ(edit(dialog, row.id)->geometry(), row.placed) << row.id;
  }
  EXPECT_EQ(edit(dialog, IDC_LOGIN_PASSWORD)->echoMode(), QLineEdit::Password);
  const QLineEdit* bitRate = edit(dialog, IDC_LOGIN_BITRATE);
  ASSERT_NE(bitRate, nullptr);
  EXPECT_FALSE(bitRate->isEnabled());
  EXPECT_TRUE(bitRate->isHidden());
}

TEST_F(LoginDialogTest, PaintsTheFrameTheVersionDigitsAndTheButtons) {
  LoginDialog dialog;
  dialog.SetFields({"127.0.0.1", "admin", "80", "1200"});
  const QImage shot = dialog.grab().toImage();
  struct Spot {
    std::string_view picture;
    int x, y;
  };
  const Spot spots[] = {
      {LoginFramePictures[kLoginBackground], 150, 260}, {LoginFramePictures[kLoginLeftTop], 10, 20},
      {LoginFramePictures[kLoginRightTop], 290, 20},    {LoginFramePictures[kLoginTopMiddle1], 100, 5},
      {LoginFramePictures[kLoginTopMiddle2], 100, 25},  {LoginFramePictures[kLoginLeftMiddle], 10, 150},
      {LoginFramePictures[kLoginRightMiddle], 290, 150}, {LoginFramePictures[kLoginDownMiddle], 150, 330},
      {LoginFramePictures[kLoginLeftDown], 10, 325},     {LoginFramePictures[kLoginRightDown], 292, 325},
      // "1.0.6.3" from 182,13 in 10 x 20 cells.
      {LoginDigitPictures[1], 186, 22},                  {LoginDigitPictures[kLoginDigitPoint], 196, 22},
      {LoginDigitPictures[0], 206, 22},                  {LoginDigitPictures[6], 226, 22},
      {LoginDigitPictures[3], 246, 22},                  {LoginButtonTable[5].normal, 66, 291},
      {LoginButtonTable[3].normal, 247, 67},             {LoginLabelTable[0].picture, 44, 114},
  };
  for (const auto& s : spots) EXPECT_EQ(pixel(shot, s.x, s.y), colourOf(s.picture)) << s.picture;
  // Nothing past the seventh character of the version.
  EXPECT_EQ(pixel(shot, 256, 22), colourOf(LoginFramePictures[kLoginTopMiddle2]));
}

TEST_F(LoginDialogTest, AMissingFrameOrDigitPictureLeavesTheWindowWithoutButtons) {
  for (auto name : {LoginFramePictures[kLoginBackground], LoginFramePictures[kLoginRunning],
                    LoginFramePictures[kLoginDownMiddle], LoginDigitPictures[kLoginDigitPoint]}) {
    tavix::test::writeLoginSkin(skin.path());
    removePicture(name);
    LoginDialog dialog;
    EXPECT_FALSE(dialog.setUpComplete()) << name;
    EXPECT_TRUE(dialog.findChildren<CVtxButton*>().isEmpty()) << name;
    EXPECT_TRUE(dialog.toolTip().isEmpty()) << name;
    // The edits stay where the dialog template puts them, and still work.
    ASSERT_NE(edit(dialog, IDC_LOGIN_USER), nullptr) << name;
    EXPECT_EQ(edit(dialog, IDC_LOGIN_USER)->geometry(), LoginEditTable[0].template_) << name;
  }
}

TEST_F(LoginDialogTest, AMissingButtonPictureLeavesThatButtonBlank) {
  removePicture(LoginButtonTable[4].normal);  // copy.bmp
  LoginDialog dialog;
  EXPECT_TRUE(dialog.setUpComplete());
  const CVtxButton* copy = button(dialog, IDC_LOGIN_COPY);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->bitmapLoaded());
  const QImage shot = dialog.grab().toImage();
  const QPoint middle = copy->geometry().center();
  EXPECT_NE(pixel(shot, middle.x(), middle.y()), colourOf(LoginButtonTable[4].normal));
  EXPECT_EQ(pixel(shot, middle.x(), middle.y()), copy->palette().window().color());
  const QPoint player = button(dialog, IDC_LOGIN_PLAYER)->geometry().center();
  EXPECT_EQ(pixel(shot, player.x(), player.y()), colourOf(LoginButtonTable[2].normal));
}

TEST_F(LoginDialogTest, ThePortEditKeepsItsDigitsWithinRange) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  constexpr Case kCases[] = {{"12345", "9999"}, {"0", "0"}, {"-5", "5"}, {"8a0", "80"}, {"", ""}, {"80", "80"}};
  LoginDialog dialog;
  QLineEdit* port = edit(dialog, IDC_LOGIN_PORT);
  for (const auto& c : kCases) {
    port->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(port->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(port->cursorPosition(), port->text().size()) << c.typed;
  }
}

// The port keeps only its digits and the address is digits and dots or a host name (letters, digits,
// "-", "_" and "."): neither has anything to compose, so a dead key types nothing there and the key after it
// arrives. The user name and the password keep the input method.
TEST_F(LoginDialogTest, ThePortAndTheAddressTakeTheirKeysWithoutTheInputMethod) {
  LoginDialog dialog;
  for (WORD id : {IDC_LOGIN_PORT, IDC_LOGIN_IP}) EXPECT_FALSE(tavix::test::TakesInputMethod(*edit(dialog, id))) << id;
  for (WORD id : {IDC_LOGIN_USER, IDC_LOGIN_PASSWORD})
    EXPECT_TRUE(tavix::test::TakesInputMethod(*edit(dialog, id))) << id;
}

// An address the connection would not reach as typed is refused before any connection, by every key
// that logs in, with a message naming the address box: a dot composed into a look-alike, a text the
// system reads as another number than the four plain ones shown ("127.0.0.010" is 127.0.0.8 in octal,
// "127.1" and "0x7f000001" are 127.0.0.1), digits and dots that are no address, a space, a name with
// a character no host name has. The simulator listens on 127.0.0.8 too, so a login that went where the
// system reads such a text shows in its log. Only the valid address typed after them logs in.
TEST_F(LoginDialogTest, AnAddressThatIsNeitherIpv4NorAHostNameIsRefusedByEveryKeyThatLogsIn) {
  LocalIpAddress.set("127.0.0.1");
  const auto started = tavix::test::startDevsimForLoginWindow({"--also-listen", "127.0.0.8"});
  ASSERT_TRUE(started);
  const Devsim& devsim = *started;
  int upgrades = 0;
  countUpgradeWindows(upgrades);
  // Each leads to the simulator, or nowhere, as the connection reads it.
  const std::vector<const char*> kMisread = {"127.0.0.010", "127.1", "127.0.0.01", "0x7f.0.0.1", "0x7f000001",
                                             "2130706433", "", "0.0.0.0", "0.0.0.1", "224.0.0.1",
                                             "255.255.255.255"};
  struct Key {
    WORD id;
    std::vector<const char*> refused;
  };
  std::vector<const char*> connectRefused = kMisread;
  for (const char* more : {"127.0.0\u00b71", "0127.0.0.1", "127.0.0.256", "127.0.0.1 ", "127.0.0.1.", "-dvr"})
    connectRefused.push_back(more);
  const Key keys[] = {{IDC_LOGIN_CONNECT, connectRefused}, {IDC_LOGIN_UPGRADE, kMisread}};
  const std::vector<QString> refusal{QString::fromStdString(tavix::login::NotAServerAddressText("IP"))};
  int logins = 0;
  for (const Key& key : keys) {
    LoginDialog dialog;
    dialog.show();
    fill(dialog, devsim, "admin");
    const std::size_t requestsBefore = devsim.requests().size();
    for (const char* address : key.refused) {
      boxes->clear();
      edit(dialog, IDC_LOGIN_IP)->setText(QString::fromUtf8(address));
      button(dialog, key.id)->click();
      EXPECT_EQ(boxTexts(), refusal) << key.id << " " << address;
      EXPECT_FALSE(dialog.animating()) << key.id << " " << address;
      EXPECT_EQ(dialog.focusWidget(), edit(dialog, IDC_LOGIN_IP)) << key.id << " " << address;
      EXPECT_EQ(devsim.requests().size(), requestsBefore) << key.id << " " << address;
    }
    boxes->clear();
    edit(dialog, IDC_LOGIN_IP)->setText(QString::fromStdString(devsim.address()));
    button(dialog, key.id)->click();
    ++logins;
    if (key.id == IDC_LOGIN_CONNECT) {
      ASSERT_TRUE(pumpUntil([&] { return dialog.showsMessage() || dialog.result() != 0; }));
      EXPECT_EQ(dialog.result(), LoginDialog::kResultLoggedIn);
    } else {
      EXPECT_EQ(upgrades, 1);
    }
    EXPECT_EQ(boxTexts(), std::vector<QString>{}) << key.id;
    EXPECT_EQ(devsim.requestsTo("/Login.cgi").size(), static_cast<std::size_t>(logins)) << key.id;
  }
  for (const auto& request : devsim.requests())
    EXPECT_EQ(request.local, "127.0.0.1:" + std::to_string(devsim.port())) << request.target;
}

// A name no name server knows (here: the test's own resolver), or one it finds that leads to an address
// no device can be reached at (this computer's own, multicast, broadcast), is told as such, naming the
// name and where it led, rather than as a refused login, by every key that logs in: Connect, Enter,
// Upgrade Firmware, and Enter on the fields the start script fills in from its command line. Nothing
// is sent and no upgrade window opens.
TEST_F(LoginDialogTest, ANameThatCannotBeLookedUpIsToldNamingIt) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{
      {"dvr-zero", "0.0.0.0"}, {"dvr-this", "0.1.2.3"}, {"dvr-mc", "224.0.0.1"}, {"dvr-bc", "255.255.255.255"}});
  const auto started = tavix::test::startDevsimForLoginWindow();
  ASSERT_TRUE(started);
  int upgrades = 0;
  countUpgradeWindows(upgrades);
  const auto leadsTo = [](const char* name, const char* address) {
    return QStringLiteral(
               "The address can't be reached. This name leads to %1, an address no device can be reached at:\n%2")
        .arg(QLatin1String(address), QLatin1String(name));
  };
  struct Name {
    const char* name;
    QString box;
  };
  const Name kNames[] = {
      {"dvr-a.invalid", "The address can't be found. No name server knows this name, or none answered:\ndvr-a.invalid"},
      {"dvr-zero", leadsTo("dvr-zero", "0.0.0.0")},
      {"dvr-this", leadsTo("dvr-this", "0.1.2.3")},
      {"dvr-mc", leadsTo("dvr-mc", "224.0.0.1")},
      {"dvr-bc", leadsTo("dvr-bc", "255.255.255.255")},
  };
  enum class Key { kConnect, kEnter, kUpgrade, kCommandLine };
  for (const Key key : {Key::kConnect, Key::kEnter, Key::kUpgrade, Key::kCommandLine}) {
    for (const Name& n : kNames) {
      SCOPED_TRACE(std::to_string(static_cast<int>(key)) + " " + n.name);
      boxes->clear();
      LoginDialog dialog;
      if (key == Key::kCommandLine) {
        dialog.SetFields({n.name, std::string(Devsim::kUser), std::to_string(started->port()), "1200"});
        dialog.show();
        tavix::test::TypeKeys(dialog.focusWidget(), QString::fromStdString(std::string(Devsim::kPassword)));
        tavix::test::PressKey(dialog.focusWidget(), Qt::Key_Return);
      } else {
        dialog.show();
        fill(dialog, *started, "admin");
        edit(dialog, IDC_LOGIN_IP)->setText(QString::fromLatin1(n.name));
        if (key == Key::kEnter) {
          pressKey(edit(dialog, IDC_LOGIN_IP), Qt::Key_Return);
        } else {
          button(dialog, key == Key::kConnect ? IDC_LOGIN_CONNECT : IDC_LOGIN_UPGRADE)->click();
        }
      }
      ASSERT_TRUE(pumpUntil([&] { return !boxTexts().empty(); }));
      EXPECT_EQ(boxTexts(), std::vector<QString>{n.box});
      if (key != Key::kUpgrade) {
        EXPECT_EQ(dialog.message(), "Login procedure failed");
      }
      EXPECT_FALSE(dialog.animating());
    }
  }
  EXPECT_EQ(upgrades, 0);
  EXPECT_TRUE(started->requests().empty());
}

TEST_F(LoginDialogTest, ConnectNeedsAUserNameAndAPassword) {
  LoginDialog dialog;
  dialog.SetFields({"127.0.0.1", "admin", "80", "1200"});
  dialog.OnConnectButton();
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Username or password is not correct");
  EXPECT_FALSE(dialog.animating());
}

TEST_F(LoginDialogTest, EscAndCancelEndTheWindowWithTwo) {
  {
    LoginDialog dialog;
    dialog.show();
    pressKey(edit(dialog, IDC_LOGIN_IP), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), LoginDialog::kResultCancel);
    EXPECT_FALSE(dialog.isVisible());
  }
  LoginDialog dialog;
  dialog.show();
  button(dialog, IDC_LOGIN_CANCEL)->click();
  EXPECT_EQ(dialog.result(), LoginDialog::kResultCancel);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LoginDialogTest, LogsInAgainstTheSimulatorOrShowsWhyNot) {
  LocalIpAddress.set("127.0.0.1");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string password;
    const char* message;  // nullptr: logged in
  };
  const Case cases[] = {
      {"success", {}, "admin", nullptr},
      {"too many users", {"--fault", "/Login.cgi=busy"}, "admin", "Too many user"},
      {"refused model", {"--product-id", "H67N"}, "admin", "No support this device"},
      {"wrong password", {}, "wrong", "Login procedure failed"},
      {"stalled reply", {"--fault", "/Login.cgi=stall", "--stall-ms", "60000"}, "admin", "Login procedure failed"},
  };
  for (const auto& c : cases) {
    const auto started = tavix::test::startDevsimForLoginWindow(c.args);
    ASSERT_TRUE(started) << c.name;
    const Devsim& devsim = *started;
    // Fifteen nominal seconds of the stalled reply pass in 150 ms once the simulator holds the
    // login; the connection and the other cases keep real time, so a busy machine cannot turn a
    // slow answer into a time-out.
    std::optional<tavix::testsupport::CompressWhenHeld> stalled;
    if (std::string_view(c.name) == "stalled reply") stalled.emplace(devsim, "/Login.cgi", 0.01);
    app->w_LoginResult = 100;
    LoginDialog dialog;
    dialog.show();
    fill(dialog, devsim, c.password);
    // Enter in an edit starts the login; the window stays open.
    pressKey(edit(dialog, IDC_LOGIN_PASSWORD), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    ASSERT_TRUE(pumpUntil([&] { return dialog.showsMessage() || dialog.result() != 0; })) << c.name;
    if (stalled) {
      EXPECT_TRUE(stalled->held()) << c.name;
    }
    if (!c.message) {
      EXPECT_EQ(dialog.result(), LoginDialog::kResultLoggedIn) << c.name;
      // It stays on screen, connecting, until the main window has painted.
      EXPECT_TRUE(dialog.isVisible() && dialog.held()) << c.name;
      EXPECT_EQ(app->w_LoginResult.load(), 30) << c.name;
      EXPECT_EQ(app.settings().m_wWebPort.load(), devsim.port()) << c.name;
      continue;
    }
    EXPECT_EQ(dialog.message(), QString::fromLatin1(c.message)) << c.name;
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    EXPECT_FALSE(dialog.animating()) << c.name;
    EXPECT_EQ(app->w_LoginResult.load(), 100) << c.name;
    EXPECT_TRUE(g_szSessionID.get().empty()) << c.name;
    const QImage shot = dialog.grab().toImage();
    bool textDrawn = false;
    for (int x = 74; x < 200 && !textDrawn; ++x)
      for (int y = 245; y < 265 && !textDrawn; ++y) textDrawn = pixel(shot, x, y) == QColor(0x00, 0x14, 0xFF);
    EXPECT_TRUE(textDrawn) << c.name;
  }
}

TEST_F(LoginDialogTest, TheCaretStartsInTheFirstEmptyEdit) {
  struct Case {
    tavix::app::LoginDialogFields fields;
    WORD focused;
  };
  const Case cases[] = {
      {{"", "", "", "1200"}, IDC_LOGIN_USER},
      {{"127.0.0.1", "", "80", "1200"}, IDC_LOGIN_USER},
      {{"127.0.0.1", "admin", "80", "1200"}, IDC_LOGIN_PASSWORD},
  };
  for (const auto& c : cases) {
    LoginDialog dialog;
    dialog.SetFields(c.fields);
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), edit(dialog, c.focused)) << c.fields.userName;
  }
}

TEST_F(LoginDialogTest, ThePasswordTypedAndEnterLogInWhenTheRestIsFilledIn) {
  // What the start script fills in; the user types the password and presses Enter.
  LocalIpAddress.set("127.0.0.1");
  const auto devsim = tavix::test::startDevsimForLoginWindow();
  ASSERT_TRUE(devsim);
  app->w_LoginResult = 100;
  LoginDialog dialog;
  dialog.SetFields({devsim->address(), std::string(Devsim::kUser), std::to_string(devsim->port()), "1200"});
  dialog.show();
  QWidget* caret = dialog.focusWidget();
  ASSERT_EQ(caret, edit(dialog, IDC_LOGIN_PASSWORD));
  tavix::test::TypeKeys(caret, QString::fromStdString(std::string(Devsim::kPassword)));
  tavix::test::PressKey(caret, Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return dialog.showsMessage() || dialog.result() != 0; }));
  EXPECT_EQ(dialog.result(), LoginDialog::kResultLoggedIn) << dialog.message().toStdString();
  EXPECT_EQ(edit(dialog, IDC_LOGIN_USER)->text().toStdString(), Devsim::kUser);
}

TEST_F(LoginDialogTest, AnimatesTheRunningPictureWhileTheLoginRuns) {
  const auto devsim = tavix::test::startDevsimForLoginWindow({"--fault", "/Login.cgi=stall", "--stall-ms", "60000"});
  ASSERT_TRUE(devsim);
  LocalIpAddress.set("127.0.0.1");
  LoginDialog dialog;
  dialog.show();
  fill(dialog, *devsim, "admin");
  button(dialog, IDC_LOGIN_CONNECT)->click();
  ASSERT_TRUE(pumpUntil([&] { return dialog.animating() && dialog.animateStep() >= 2; }));
  const QImage shot = dialog.grab().toImage();
  const int step = dialog.animateStep();
  // The running picture (20 wide) moves by half its width a step over a light blue track.
  EXPECT_EQ(pixel(shot, 74 + step * 10 + 2, 250), colourOf(LoginFramePictures[kLoginRunning]));
  EXPECT_EQ(pixel(shot, 74 + ((step + 2) % 18) * 10 + 5, 250), QColor(0x9D, 0xD8, 0xF4));
  EXPECT_EQ(pixel(shot, 270, 250), colourOf(LoginFramePictures[kLoginBackground]));
}

TEST_F(LoginDialogTest, TakesUserAddressAndPortFromTheAddressBookButNotTheComment) {
  IPRecordFile(skin.path() / "IPRecord.dat").Save({{"ops", "192.0.2.7", "hall", "8081"}, {"x", "y", "z", "1"}});
  LoginDialog dialog;
  dialog.SetFields({"127.0.0.1", "admin", "80", "1200"});
  dialogs->setHandler([](QDialog& book) {
    auto* list = book.findChild<QListWidget*>("1232");
    auto* select = book.findChild<QAbstractButton*>("1029");
    if (!list || !select) return -5;
    // The first entry, chosen in the user list.
    list->setCurrentRow(0);
    select->click();
    return book.result();
  });
  button(dialog, IDC_LOGIN_ADDRESS)->click();
  ASSERT_EQ(dialogs->dialogs().size(), 1u);
  EXPECT_EQ(dialogs->dialogs()[0], "CAddressBookDialog");
  EXPECT_EQ(edit(dialog, IDC_LOGIN_USER)->text(), "ops");
  EXPECT_EQ(edit(dialog, IDC_LOGIN_IP)->text(), "192.0.2.7");
  EXPECT_EQ(edit(dialog, IDC_LOGIN_PORT)->text(), "8081");

  // Closed with CANCEL: nothing changes.
  dialogs->setHandler([](QDialog& book) {
    book.findChild<QAbstractButton*>("1")->click();
    return book.result();
  });
  edit(dialog, IDC_LOGIN_USER)->setText("kept");
  button(dialog, IDC_LOGIN_ADDRESS)->click();
  EXPECT_EQ(edit(dialog, IDC_LOGIN_USER)->text(), "kept");
}

// The Address key tells a book it cannot open, naming the file and the reason, and opens a damaged
// one with the entries before the damage, saying where the whole file is kept.
TEST_F(LoginDialogTest, TheAddressKeyTellsABookItCannotReadOrThatWasDamaged) {
  const std::filesystem::path book = skin.path() / "IPRecord.dat";
  const auto stringText = [](unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); };
  int shownEntries = -1;
  dialogs->setHandler([&](QDialog& d) {
    shownEntries = d.findChild<QListWidget*>("1232")->count();
    d.findChild<QAbstractButton*>("1")->click();
    return d.result();
  });
  LoginDialog dialog;

  std::filesystem::create_directory(book);
  button(dialog, IDC_LOGIN_ADDRESS)->click();
  EXPECT_TRUE(dialogs->dialogs().empty());
  ASSERT_EQ(boxTexts().size(), 1u);
  const QString unreadable = stringText(4168) + '\n' + QString::fromStdString(book.string()) + '\n';
  EXPECT_TRUE(boxTexts()[0].startsWith(unreadable)) << boxTexts()[0].toStdString();
  EXPECT_GT(boxTexts()[0].size(), unreadable.size()) << "with the reason";

  std::filesystem::remove(book);
  IPRecordFile(book).Save({{"ops", "192.0.2.7", "hall", "8081"}, {"x", "y", "z", "1"}});
  std::string damaged = tavix::test::readFile(book);
  damaged[400] = '\0';
  tavix::test::writeFile(book, damaged);
  boxes->clear();
  button(dialog, IDC_LOGIN_ADDRESS)->click();
  EXPECT_EQ(dialogs->dialogs().size(), 1u);
  EXPECT_EQ(shownEntries, 1);
  EXPECT_EQ(boxTexts(), std::vector<QString>{stringText(4169) + '\n' + QString::fromStdString(book.string() + ".bad")});
}

TEST_F(LoginDialogTest, TakesTheDeviceTheSearchHandsOver) {
  tavix::platform::setLocalIpv4("127.0.0.1");
  tavix::platform::setTimeScale(kAnswerScale);
  const tavix::testsupport::DiscoveryLoopback loop;
  const DiscoverySettings previous = CurrentDiscoverySettings();
  SetDiscoverySettings(loop.settings());
  Devsim sim(loop.devsimArgs({"--discovery-device", "000e531a2b3c,83,192.168.1.20,8080"}));
  ASSERT_TRUE(sim.started());
  dialogs->setHandler([](QDialog& d) {
    auto* search = dynamic_cast<CDeviceSearchDialog*>(&d);
    if (!selectFirstFoundDevice(search)) return 0;
    search->findChild<QPushButton*>(QString::number(CDeviceSearchDialog::IDOK))->click();
    return search->result();
  });
  LoginDialog dialog;
  button(dialog, IDC_LOGIN_SEARCH)->click();
  SetDiscoverySettings(previous);
  EXPECT_EQ(edit(dialog, IDC_LOGIN_IP)->text(), "192.168.1.20");
  EXPECT_EQ(edit(dialog, IDC_LOGIN_PORT)->text(), "8080");
  EXPECT_EQ(app.settings().m_wWebPort.load(), 8080);
  EXPECT_EQ(app.settings().m_strServerName.get(), "192.168.1.20");
}

TEST_F(LoginDialogTest, ASearchClosedAfterARefusedResetKeepsTheAddress) {
  tavix::platform::setLocalIpv4("127.0.0.1");
  // The device's answer ends the reset.
  tavix::platform::setTimeScale(kAnswerScale);
  const tavix::testsupport::DiscoveryLoopback loop;
  const DiscoverySettings previous = CurrentDiscoverySettings();
  SetDiscoverySettings(loop.settings());
  Devsim sim(loop.devsimArgs({"--discovery-device", "000e531a2b3c,83,192.168.1.20,8080", "--discovery-status", "1"}));
  ASSERT_TRUE(sim.started());
  dialogs->setHandler([](QDialog& d) {
    if (auto* prompt = dynamic_cast<CConfirmAuthorityDialog*>(&d)) {
      prompt->findChild<QLineEdit*>(QString::number(CConfirmAuthorityDialog::IDC_USER))->setText("admin");
      prompt->findChild<QLineEdit*>(QString::number(CConfirmAuthorityDialog::IDC_PASSWORD))->setText("admin");
      prompt->accept();
      return static_cast<int>(QDialog::Accepted);
    }
    auto* search = dynamic_cast<CDeviceSearchDialog*>(&d);
    if (!selectFirstFoundDevice(search)) return 0;
    search->findChild<QPushButton*>(QString::number(CDeviceSearchDialog::IDC_RESET_DEFAULT))->click();
    search->reject();  // the window system's close
    return search->result();
  });
  LoginDialog dialog;
  edit(dialog, IDC_LOGIN_IP)->setText("10.0.0.7");
  edit(dialog, IDC_LOGIN_PORT)->setText("8000");
  button(dialog, IDC_LOGIN_SEARCH)->click();
  SetDiscoverySettings(previous);
  EXPECT_EQ(boxTexts(), std::vector<QString>{QString::fromUtf8(tavix::res::LoadStringText(4062))});
  EXPECT_EQ(sim.requestsTo("udp:QN_RESET").size(), 1u);
  EXPECT_EQ(edit(dialog, IDC_LOGIN_IP)->text(), "10.0.0.7");
  EXPECT_EQ(edit(dialog, IDC_LOGIN_PORT)->text(), "8000");
}

TEST_F(LoginDialogTest, UpgradeRunsOnlyForASupervisorOfASupportedDevice) {
  // The upgrade window asks the logged-in device for its version as it opens.
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  LocalIpAddress.set("127.0.0.1");
  app.settings().m_strServerName.set(devsim.address());
  app.settings().m_wWebPort = devsim.port();
  int upgrades = 0;
  WORD level = 20;
  dialogs->setHandler([&](QDialog& d) {
    if (dynamic_cast<CConnectProgressDialog*>(&d)) {
      app->w_UserLevel = level;
      app->str_ProductID.set("K41R");
      app->str_FWVersion.set("1046");
      return 1;
    }
    if (dynamic_cast<CUpgradeFWDlg*>(&d)) ++upgrades;
    return 0;
  });
  LoginDialog dialog;
  dialog.SetFields({devsim.address(), "admin", "80", "1200"});
  button(dialog, IDC_LOGIN_UPGRADE)->click();
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Username or password is not correct");
  edit(dialog, IDC_LOGIN_PASSWORD)->setText("pw");
  button(dialog, IDC_LOGIN_UPGRADE)->click();
  ASSERT_EQ(boxTexts().size(), 2u);
  EXPECT_EQ(boxTexts()[1], "Only administrator could use upgrade firmware function");
  EXPECT_EQ(upgrades, 0);
  level = 30;
  button(dialog, IDC_LOGIN_UPGRADE)->click();
  EXPECT_EQ(upgrades, 1);
}

TEST_F(LoginDialogTest, CopyStartsWithTheFolderPicker) {
  bool picked = false;
  dialogs->setHandler([&](QDialog& d) {
    picked = dynamic_cast<CDlgGetPath*>(&d) != nullptr;
    return 0;
  });
  LoginDialog dialog;
  button(dialog, IDC_LOGIN_COPY)->click();
  EXPECT_TRUE(picked);
}

TEST_F(LoginDialogTest, APlayerThatCannotStartIsReported) {
  tavix::platform::setProcessRunner([](const auto&, const auto&) { return false; });
  LoginDialog dialog;
  button(dialog, IDC_LOGIN_PLAYER)->click();
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Execuate player program is failed");
}

}  // namespace
