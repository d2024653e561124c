/*
 * Drives the expanded front panel of a session window against the device simulator and checks what
 * its keys do. The keys covered are RS485 key records with the turbo repeat count, a key refused
 * to a plain user, the turbo key's picture and tooltip, hover pictures after a picture-size
 * change, the R.E.T.R. toggle and the action/preset switch. PtzControl swaps in a scripted modal
 * runner so code answers the camera picker. Its last test closes the window from inside the picker
 * to show that a late answer reaches neither the device nor a message box.
 */
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "gui/modal_runner.h"
#include "mainwnd/session_window_fixture.h"
#include "platform/window_messages.h"
#include "skin/skin_names.h"

using tavix::ptz::DEVTYPE_CAMERA;
using tavix::skin::HoverPictures;
using tavix::skin::kTurboArrowKeys;
using tavix::skin::kTurboArrowPictures;
using tavix::testsupport::Devsim;

namespace {

class PanelKeys : public tavix::test::SessionWindowFixture {
 protected:
  // The assertion makes sure the window opened without the camera panel type, because pressing
  // 8192 is what expands the front panel these tests use.
  void openExpanded(const Devsim& devsim, const char* user = "admin", const char* password = "admin") {
    open(devsim, false, user, password);
    ASSERT_NE(g_lpApp->C_ControlD.GetCurrentType(), DEVTYPE_CAMERA);
    press(8192);
  }
};

TEST_F(PanelKeys, SendTheirCommandWithTheTurboRepeat) {
  Devsim devsim;
  openExpanded(devsim);
  // The recorder's own key record: length, the key's bytes, then the repeat count and 50.
  struct Case {
    int id;
    bool turbo;
    std::string body;
  };
  // Turbo raises the repeat count to 5 for 8240 and 8243 only; 8242 and 8232 keep 1 even with
  // turbo on.
  const Case cases[] = {
      {8240, false, {5, '\xFF', '\xC0', 0, 0x38, 0x7F, 1, 50}},
      {8240, true, {5, '\xFF', '\xC0', 0, 0x38, 0x7F, 5, 50}},
      {8242, true, {5, '\xFF', '\xC0', 0, 0x3A, 0x7F, 1, 50}},
      {8232, true, {5, '\xFF', '\xC0', 0, 0x37, 0x7F, 1, 50}},
      {8243, true, {5, '\xFF', '\xC0', 0, 0x3B, 0x7F, 5, 50}},
  };
  std::size_t sent = 0;
  for (const Case& c : cases) {
    // Turbo is a toggle, so 8310 is pressed only when its state differs from the case's.
    if (static_cast<bool>(g_lpApp->f_TurboMode) != c.turbo) press(8310);
    press(c.id);
    const auto requests = devsim.requestsTo("/RS485Cmd.cgi");
    // Requests accumulate across the loop, so each press must add exactly one.
    ASSERT_EQ(requests.size(), ++sent) << c.id;
    EXPECT_EQ(requests.back().body, c.body) << c.id << " turbo " << c.turbo;
  }
}

TEST_F(PanelKeys, MenuBelongsToTheRecorderSupervisor) {
  Devsim devsim({"--account", "user:user:10"});
  openExpanded(devsim, "user", "user");
  // The case table shows 8242 sending a record for admin; for this account it is refused before
  // any request goes out.
  press(8242);
  EXPECT_TRUE(devsim.requestsTo("/RS485Cmd.cgi").empty());
  press(8241);
  EXPECT_EQ(devsim.requestsTo("/RS485Cmd.cgi").size(), 1u);
}

TEST_F(PanelKeys, TurboSwitchesImageAndTooltip) {
  Devsim devsim;
  std::filesystem::create_directories(folder / "BMP");
  // Grey pictures under the turbo key's file names are enough here, since the test reads only the
  // image index and tooltip.
  for (const char* name : {"tubro_close", "tubro_close_over", "tubro", "tubro_over"}) {
    QImage picture(14, 14, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    picture.save(QString::fromStdString((folder / "BMP" / (std::string(name) + ".bmp")).string()), "BMP");
  }
  openExpanded(devsim);
  CVtxButton* turbo = control(8310);
  EXPECT_EQ(turbo->toolTip(), "TURBO_OFF");
  for (bool on : {true, false}) {
    press(8310);
    EXPECT_EQ(static_cast<bool>(g_lpApp->f_TurboMode), on);
    EXPECT_EQ(turbo->imageIndex(), on ? 1 : 0);
    EXPECT_EQ(turbo->toolTip(), on ? "TURBO_ON" : "TURBO_OFF");
  }
}

TEST_F(PanelKeys, TurboArrowsShowTheirHoverPictureWhilePressedAfterASkinSwitch) {
  Devsim devsim;
  const QColor normal(70, 70, 70);
  const QColor hover(240, 240, 240);
  // Each turbo arrow gets a dark normal picture and a light hover picture, so lightness alone
  // tells which one is drawn.
  for (const auto& set : kTurboArrowPictures) {
    for (const HoverPictures& arrow : set) {
      for (const auto& [name, colour] : {std::pair{arrow.normal, normal}, std::pair{arrow.hover, hover}}) {
        const std::filesystem::path file = folder / "BMP" / std::string(name);
        std::filesystem::create_directories(file.parent_path());
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(colour);
        picture.save(QString::fromStdString(file.string()), "BMP");
      }
    }
  }
  openExpanded(devsim);
  press(8310);
  ASSERT_TRUE(g_lpApp->f_TurboMode);
  // The stream reports a QVGA picture: the window reloads its panel pictures for the new size.
  std::thread compose([] { g_lpApp->C_ViewMode.SetResolution(320, 228); });
  compose.join();
  ASSERT_TRUE(tavix::test::processEventsUntil([] { return g_lpApp->w_LayoutIndex == 1; }));
  // One more event pass lets the panel pictures reload after the layout index changes.
  tavix::test::processEventsUntil([] { return true; });
  for (std::size_t d : kTurboArrowKeys) {
    // Each arrow is looked up by the control id that panel type 14 gives that key.
    CVtxButton* arrow = control(window->panelTypes()[14].buttons[d].w_ControlId);
    ASSERT_NE(arrow, nullptr) << d;
    const QPoint centre = arrow->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, centre, arrow->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(arrow, &down);
    // Lightness above 200 can only come from the hover fill (240); the normal fill is 70.
    EXPECT_GT(arrow->grab().toImage().pixelColor(centre).lightness(), 200) << d;
    QMouseEvent up(QEvent::MouseButtonRelease, centre, arrow->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(arrow, &up);
  }
}

TEST_F(PanelKeys, RetrAsksForTheOtherState) {
  // With R.E.T.R. the recorder's linked alarm recorder (type 19) drives the panel.
  Devsim devsim({"--capability", "0x3", "--retr", "0"});
  openExpanded(devsim);
  ASSERT_EQ(g_lpApp->C_ControlD.GetCurrentType(), 19);
  ASSERT_FALSE(control(8331)->isHidden());
  // The key asks for the state opposite to the one the simulator started in, so the single request
  // must carry SET=1.
  press(8331);
  const auto requests = devsim.requestsTo("/SetRetr.cgi");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("SET"), "1");
}

TEST_F(PanelKeys, ActionPresetSwitchesWithoutARequest) {
  Devsim devsim;
  openExpanded(devsim);
  // Each press flips the mode, so the second press returns it to action, and neither press sends
  // anything.
  for (bool preset : {true, false}) {
    press(8356);
    EXPECT_EQ(static_cast<bool>(g_lpApp->f_PresetMode), preset);
    EXPECT_EQ(control(8356)->toolTip(), preset ? "PRESET" : "ACTION");
  }
  EXPECT_TRUE(devsim.requestsTo("/RS485Cmd.cgi").empty());
}

}  // namespace

namespace {

// The picker answers with a number typed and a button pressed ("1" OK, "2" CANCEL,
// "1068" ESC).
class PtzControl : public PanelKeys {
 protected:
  void SetUp() override {
    PanelKeys::SetUp();
    // The previous runner is kept and put back in TearDown, so later tests get the usual modal
    // loop again.
    previous_ = tavix::gui::setModalRunner(runner_);
  }
  void TearDown() override {
    tavix::gui::setModalRunner(previous_);
    PanelKeys::TearDown();
  }
  void answer(const QString& number, const char* button) {
    // The handler fills the picker's number field, clicks the named button and returns the
    // dialog's result as the modal result.
    runner_->setHandler([number, button](QDialog& dialog) {
      dialog.findChild<QLineEdit*>("1040")->setText(number);
      dialog.findChild<QPushButton*>(button)->click();
      return dialog.result();
    });
  }
  void setPickerWork(std::function<int(QDialog&)> work) { runner_->setHandler(std::move(work)); }

 private:
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_ = std::make_shared<tavix::gui::ScriptedModalRunner>();
  std::shared_ptr<tavix::gui::ModalRunner> previous_;
};

TEST_F(PtzControl, PicksACameraByNumberAndGoesBack) {
  Devsim devsim({"--model", "K43R", "--multich", "0", "--slaves", "1:1:0,2:8:0"});
  openExpanded(devsim);
  KernelObject& app = *g_lpApp;

  // With two slaves configured, 17 is out of range: a box shows and no request goes out.
  answer("17", "1");
  press(8312);
  EXPECT_EQ(windowBoxes->texts().back(), "PTZ number is not valid.");
  EXPECT_TRUE(devsim.requestsTo("/RS485Cmd.cgi").empty());

  answer("2", "1");
  press(8312);
  auto sent = devsim.requestsTo("/RS485Cmd.cgi");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, std::string({2, 5, 7, 1, 50}));
  EXPECT_EQ(sent[0].param("MASTER"), "1");
  EXPECT_FALSE(app.C_ControlD.IsCurrentSlave());
  EXPECT_EQ(app.C_ControlD.GetCurrentType(), 8);
  // The panel refresh after the request has the last word on the tooltip.
  EXPECT_EQ(control(8312)->toolTip(), "PTZ_CONTROL_ON");

  // ESC with an empty number returns control to the slave and turns the tooltip back off.
  answer("", "1068");
  press(8312);
  sent = devsim.requestsTo("/RS485Cmd.cgi");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body, std::string({1, 16, 1, 50}));
  EXPECT_TRUE(app.C_ControlD.IsCurrentSlave());
  EXPECT_EQ(control(8312)->toolTip(), "PTZ_CONTROL_OFF");

  // Cancel sends no RS485 record, so the count stays at 2. Four presses each refresh the camera
  // list and this cancel adds one more reset, which gives the five PTZReset requests.
  answer("1", "2");
  press(8312);
  EXPECT_EQ(devsim.requestsTo("/RS485Cmd.cgi").size(), 2u);
  // Each press refreshes the camera list; a cancel tells the recorder once more.
  EXPECT_EQ(devsim.requestsTo("/PTZReset.cgi").size(), 5u);
}

}  // namespace

namespace {

// The session's end closes the main window while the camera picker is still open: whatever the
// user then answers in the picker, nothing more reaches the device and no box shows.
TEST_F(PtzControl, APickerAnsweredAfterTheWindowClosedSendsNothing) {
  // Each button is tried in its own session. The TearDown and SetUp at the end of each pass give
  // the next one a fresh fixture.
  for (const char* button : {"1", "2", "1068"}) {
    Devsim devsim({"--model", "K43R", "--multich", "0", "--slaves", "1:1:0,2:8:0"});
    openExpanded(devsim);
    KernelObject& app = *g_lpApp;
    const bool slaveBefore = app.C_ControlD.IsCurrentSlave();
    std::size_t requestsAtClose = 0;
    // The picker is still modal when the window is destroyed inside this handler, so anything sent
    // after the close can only come from the picker's answer.
    setPickerWork([&, button](QDialog& dialog) {
      // As the session's lifetime thread asks when the session has ended.
      tavix::platform::postMessage(app.h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
      EXPECT_TRUE(tavix::test::processEventsUntil([&] { return window->destroyed(); })) << button;
      // The request count and the box list are taken after the close, so only what the late answer
      // causes is compared.
      requestsAtClose = devsim.requests().size();
      windowBoxes->clear();
      dialog.findChild<QLineEdit*>("1040")->setText("2");
      dialog.findChild<QPushButton*>(button)->click();
      return dialog.result();
    });
    press(8312);
    EXPECT_EQ(devsim.requests().size(), requestsAtClose) << button << ": then " << devsim.requests().back().path;
    EXPECT_TRUE(windowBoxes->texts().empty()) << button;
    // Whatever the button, the slave flag must be as it was before the press.
    EXPECT_EQ(app.C_ControlD.IsCurrentSlave(), slaveBefore) << button;
    TearDown();
    SetUp();
  }
}

}  // namespace
