// The login area's dialogs that no window opens, offscreen.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/session_globals.h"
#include "gui/solid_skin.h"
#include "gui/vtx_button.h"
#include "login/address_book_list_dialog.h"
#include "login/application_info_dialog.h"
#include "login/buzzer_dialog.h"
#include "login/connecting_wait_dialog.h"
#include "login/connecting_wait_text.h"
#include "login/login_window_fixture.h"
#include "login/mpeg4_stream_setting_dialog.h"
#include "login/process_exit.h"
#include "platform/sync.h"
#include "support_qt/input_method_answer.h"

using tavix::login::BuzzerRequests;
using tavix::login::kMpeg4StreamFields;
using tavix::login::Mpeg4FieldError;

namespace {

using tavix::test::pumpUntil;

class UnopenedDialogs : public tavix::test::LoginWindowFixture {
 protected:
  void SetUp() override {
    LoginWindowFixture::SetUp();
    // setProcessExit hands back the hook it replaces; that hook is kept so TearDown can put it
    // back before the base fixture tears down.
    previousExit_ = tavix::setProcessExit([this](int code) { exits.push_back(code); });
  }
  void TearDown() override {
    tavix::setProcessExit(previousExit_);
    LoginWindowFixture::TearDown();
  }
  // Each code a dialog passes to the process-exit hook, in order. Because the hook only records
  // the code, the process keeps running, and a test can check both that an exit happened and what
  // follows it.
  std::vector<int> exits;

 private:
  tavix::ProcessExit previousExit_;
};

TEST_F(UnopenedDialogs, TheConnectingBoxCountsUntilTheConnectionIsFinished) {
  // The box checks this event on each progress tick. While the event is unset, each tick only
  // advances the dots.
  app->h_ConnectFinishEvent = tavix::platform::createEvent(true, false);
  CConnectingWaitDialog box;
  EXPECT_TRUE(box.timersRunning());
  auto* text = box.findChild<QLabel*>("1092");
  ASSERT_NE(text, nullptr);
  // The test drives the timer by calling OnTimer directly, so it does not wait for real time to
  // pass.
  box.OnTimer(CConnectingWaitDialog::kProgressTimer);
  const QString first = text->text();
  EXPECT_TRUE(first.startsWith("Connecting."));
  box.OnTimer(CConnectingWaitDialog::kProgressTimer);
  // One point more, or back to one after eleven.
  EXPECT_TRUE(text->text().size() == first.size() + 1 || text->text() == "Connecting.");
  EXPECT_FALSE(box.finished());

  // Setting the event changes nothing by itself. The box only notices it on the next tick, which
  // is why another OnTimer call follows before finished is checked.
  tavix::platform::setEvent(app->h_ConnectFinishEvent);
  box.OnTimer(CConnectingWaitDialog::kProgressTimer);
  EXPECT_TRUE(box.finished());
  EXPECT_FALSE(box.timersRunning());
  // When the connection finishes normally, the box ends with result 0 and asks for no process
  // exit.
  EXPECT_EQ(box.result(), 0);
  EXPECT_TRUE(exits.empty());
}

TEST_F(UnopenedDialogs, TheConnectingBoxEndsTheProcessOnCancelOrAfterTwentySeconds) {
  CConnectingWaitDialog box;
  // Cancel (button 1197) asks for exit code 0 at once. The hook only records it, so the box
  // survives, and the give-up timer can still fire afterwards: it shows its box and asks for a
  // second exit 0.
  box.findChild<QAbstractButton*>("1197")->click();
  EXPECT_EQ(exits, std::vector<int>{0});
  box.OnTimer(CConnectingWaitDialog::kGiveUpTimer);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Cann't detect server!!");
  EXPECT_EQ(exits, (std::vector<int>{0, 0}));
}

TEST_F(UnopenedDialogs, TwoLongBuzzerPressesSendLongThenStopAndLong) {
  const auto devsim = tavix::test::startDevsimForLoginWindow();
  ASSERT_TRUE(devsim);
  // These lines point the buzzer's requests at the simulator's address and port, with an empty
  // session id.
  LocalIpAddress.set("127.0.0.1");
  app.settings().m_strServerName.set(devsim->address());
  app.settings().m_wWebPort = devsim->port();
  g_szSessionID.set("");
  CBuzzerDialog buzzer;
  auto* longBuzzer = buzzer.findChild<QAbstractButton*>("1068");
  ASSERT_NE(longBuzzer, nullptr);
  // A second press of the long button first sends stop for the running buzzer and then long again.
  // That makes three requests in that order, and the state ends as kLong.
  longBuzzer->click();
  longBuzzer->click();
  EXPECT_EQ(buzzer.requests().state(), BuzzerRequests::kLong);
  std::vector<std::string> targets;
  for (const auto& r : devsim->requestsTo("/SetBuzzer.cgi")) targets.push_back(r.target);
  const std::vector<std::string> want = {"/SetBuzzer.cgi?time=long", "/SetBuzzer.cgi?time=stop",
                                         "/SetBuzzer.cgi?time=long"};
  EXPECT_EQ(targets, want);
}

TEST_F(UnopenedDialogs, TheBuzzerPanelShowsAndHidesItsCheckBoxOnRequest) {
  // The no-op query callback sends nothing anywhere, so this test runs without the simulator.
  CBuzzerDialog buzzer(nullptr, [](const CCgiQuery&) {});
  auto* check = buzzer.findChild<QCheckBox*>("1468");
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isHidden());
  // The show and hide messages are posted, not sent, so the check box only changes once the event
  // loop handles them; pumpUntil waits for that.
  tavix::platform::postMessage(buzzer.handle(), CBuzzerDialog::kMsgShowCheck, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return !check->isHidden(); }));
  check->click();
  EXPECT_TRUE(buzzer.checked());
  tavix::platform::postMessage(buzzer.handle(), CBuzzerDialog::kMsgHideCheck, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return check->isHidden(); }));
}

TEST(Mpeg4StreamSetting, ChecksEachFieldAgainstItsRange) {
  struct Case {
    std::size_t field;
    const char* text;
    const char* error;  // nullptr: accepted
  };
  // Each row gives a field index, a text and the expected error. The ranges are 50 to 2000 for
  // field 0, 1 to 65535 for field 1 and 1 to 720 for field 2. Field 3 accepts 576. Text that is
  // not a whole number, including empty text, gets the plain integer message.
  constexpr Case kCases[] = {
      {0, "50", nullptr},      {0, "2000", nullptr}, {0, "49", "Please enter an integer between 50 and 2000."},
      {1, "65535", nullptr},   {1, "0", "Please enter an integer between 1 and 65535."},
      {2, "721", "Please enter an integer between 1 and 720."}, {3, "576", nullptr},
      {3, "5x", "Please enter an integer."}, {3, "", "Please enter an integer."},
  };
  for (const auto& c : kCases) {
    const auto error = Mpeg4FieldError(kMpeg4StreamFields[c.field], c.text);
    if (c.error) {
      ASSERT_TRUE(error) << c.text;
      EXPECT_EQ(*error, c.error) << c.text;
    } else {
      EXPECT_FALSE(error) << c.text;
    }
  }
}

TEST_F(UnopenedDialogs, TheStreamFormStaysOpenUntilEveryFieldIsInRange) {
  CMpeg4StreamSettingDialog form;
  form.show();
  EXPECT_EQ(form.windowTitle(), "MPEG4 Stream Setting");
  const char* values[] = {"1200", "30", "720", "480"};
  for (std::size_t i = 0; i < kMpeg4StreamFields.size(); ++i)
    form.findChild<QLineEdit*>(QString::number(kMpeg4StreamFields[i].id))->setText(values[i]);
  // Field 1268 is first filled with 480 and then overwritten with 577. With OK (button 1) pressed,
  // the form stays open and shows one range box; once 480 is back, it closes, and values() lists
  // the four numbers in field order.
  form.findChild<QLineEdit*>("1268")->setText("577");
  form.findChild<QAbstractButton*>("1")->click();
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Please enter an integer between 1 and 576.");
  form.findChild<QLineEdit*>("1268")->setText("480");
  form.findChild<QAbstractButton*>("1")->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.values(), (std::array<int, 4>{1200, 30, 720, 480}));
}

// The form takes only whole numbers, so its fields have nothing to compose: a dead key types nothing
// there and the digit after it arrives.
TEST_F(UnopenedDialogs, TheStreamFieldsTakeTheirKeysWithoutTheInputMethod) {
  CMpeg4StreamSettingDialog form;
  // The check runs on every stream field, and each must refuse the input method.
  for (const auto& field : kMpeg4StreamFields)
    EXPECT_FALSE(tavix::test::TakesInputMethod(*form.findChild<QLineEdit*>(QString::number(field.id)))) << field.id;
}

TEST_F(UnopenedDialogs, TheAboutBoxPaintsItsPicturesAndVersion) {
  // Each picture is a solid colour with its own size, so sampling one pixel tells which picture
  // painted there. Point (40,70) falls in the logo, (150,150) in the background, and (270,210) in
  // the OK button drawn at 250,200 with size 49x25.
  skin.add("login_background.bmp", QColor(10, 20, 30), 304, 238);
  skin.add("Norvane_LOGO.bmp", QColor(200, 100, 50), 71, 74);
  skin.add("login_ok.bmp", QColor(0, 160, 0), 49, 25);
  skin.add("login_ok_over.bmp", QColor(0, 220, 0), 49, 25);
  CApplicationInfoDialog about;
  EXPECT_TRUE(about.setUpComplete());
  EXPECT_EQ(about.versionText(), "Version : 0.0.1.8");
  auto* ok = about.findChild<CVtxButton*>("1");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->geometry(), QRect(250, 200, 49, 25));
  EXPECT_EQ(ok->style(), BTNSTYLE_PUSH);
  const QImage shot = about.grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(40, 70)), QColor(200, 100, 50));
  EXPECT_EQ(QColor(shot.pixel(150, 150)), QColor(10, 20, 30));
  EXPECT_EQ(QColor(shot.pixel(270, 210)), QColor(0, 160, 0));
  ok->click();
  EXPECT_EQ(about.result(), QDialog::Accepted);

  // Once the logo file is gone, a new dialog reports its setup as incomplete.
  std::filesystem::remove(skin.path() / "BMP" / "Norvane_LOGO.bmp");
  CApplicationInfoDialog bare;
  EXPECT_FALSE(bare.setUpComplete());
}

// This is a plain test with no fixture, so no skin, hooks or simulator are set up for it.
TEST(AddressBookList, IsAnEmptyListNamedAddressBook) {
  CAddressBookListDialog list;
  EXPECT_EQ(list.windowTitle(), "Address Book");
  auto* view = list.findChild<QTreeWidget*>("1470");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->topLevelItemCount(), 0);
}

}  // namespace
