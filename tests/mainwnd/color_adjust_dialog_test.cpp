/*
 * Tests the colour adjust dialog: the values it shows for each colour family, how typed numbers
 * are kept in range with the sliders following, the Default button, when its send button is
 * disabled, and the main window's colour button. Before each test, the fixture writes gray bitmaps
 * for the skin pieces and the dialog buttons, starts a simulated K47R and logs in. Controls are
 * found by an object name equal to their numeric id.
 */
#include "mainwnd/color_adjust_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include "gui/modal_runner.h"
#include "mainwnd/main_window_fixture.h"
#include "support_qt/input_method_answer.h"

using tavix::mainwnd::ColorFamily;
using tavix::mainwnd::ColorValues;
using tavix::testsupport::Devsim;

namespace {

// NothingUnloadedIsSent removes Player_Logo.bmp from this set to see the dialog refuse to send.
// The pieces are named exactly as the skin files are.
constexpr const char* kSkinPieces[] = {"TitleLeft",  "TitleRight",  "TilteBar_ess", "LeftSide_ess", "RightSide_ess",
                                       "BottomLeft", "BottomRight", "Bottom_ess",   "Player_Logo"};

class ColorDialog : public ::testing::Test, protected tavix::test::MainWindowFixture {
 protected:
  void SetUp() override {
    for (const char* piece : kSkinPieces) skin.add(std::string(piece) + ".bmp", Qt::gray);
    // The dialog buttons get 88 by 25 bitmaps in dark gray, unlike the frame pieces.
    for (const char* button : {"Dialog_apply", "Dialog_apply_over", "Dialog_ok", "Dialog_ok_over"})
      skin.add(std::string(button) + ".bmp", Qt::darkGray, 88, 25);
    ASSERT_TRUE(devsim.started());
    ASSERT_TRUE(logIn(devsim));
  }

  static QLineEdit* field(QDialog& dialog, int id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
  static QSlider* slider(QDialog& dialog, int id) { return dialog.findChild<QSlider*>(QString::number(id)); }
  static void press(QDialog& dialog, int id) { dialog.findChild<CVtxButton*>(QString::number(id))->click(); }

  // A member, so every test gets its own simulator, which SetUp then checks has started.
  Devsim devsim{{"--model", "K47R"}};
};

TEST_F(ColorDialog, ShowsShiftedValuesAndSendsThemBack) {
  // In the Shifted family, brightness 0 shows as 128 and hue 200 as 72, which matches adding 128
  // modulo 256. Contrast 100 is shown unchanged.
  CColorAdjustDlg dialog(nullptr, ColorFamily::Shifted, ColorValues{0, 100, 200});
  EXPECT_EQ(field(dialog, 1040)->text(), "128");
  EXPECT_EQ(slider(dialog, 1313)->value(), 128);
  EXPECT_EQ(field(dialog, 1041)->text(), "100");
  EXPECT_EQ(field(dialog, 1042)->text(), "72");
  // Only three values are given here, so a fourth field must be absent or hidden.
  EXPECT_TRUE(field(dialog, 1043) == nullptr || field(dialog, 1043)->isHidden());

  // Each press of control 1 sends one SetColor carrying the values as given, not as shown, and no
  // SAT.
  press(dialog, 1);
  press(dialog, 1);
  const auto sent = devsim.requestsTo("/SetColor.cgi");
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) {
    EXPECT_EQ(request.param("BRI"), "0");
    EXPECT_EQ(request.param("CON"), "100");
    EXPECT_EQ(request.param("HUE"), "200");
    EXPECT_FALSE(request.param("SAT").has_value());
  }
}

TEST_F(ColorDialog, TypedNumbersAreHeldToTheRange) {
  CColorAdjustDlg dialog(nullptr, ColorFamily::Plain, ColorValues{10, 20, 30});
  struct Case {
    const char* typed;
    const char* shown;
  };
  // "300" is held to 255, "4x2" keeps its digits as 42, "abc" keeps the previous 42, and "7"
  // stands. After each, slider 1315 matches the field.
  const Case cases[] = {{"300", "255"}, {"4x2", "42"}, {"abc", "42"}, {"7", "7"}};
  for (const Case& c : cases) {
    field(dialog, 1041)->setText(c.typed);
    emit field(dialog, 1041)->textEdited(c.typed);
    EXPECT_EQ(field(dialog, 1041)->text(), c.shown) << c.typed;
    EXPECT_EQ(slider(dialog, 1315)->value(), field(dialog, 1041)->text().toInt()) << c.typed;
  }
  // A page step moves the value once by 10.
  slider(dialog, 1315)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(field(dialog, 1041)->text(), "17");
}

// The fields keep only digits, so they have nothing to compose: a dead key types nothing and the digit
// after it arrives.
TEST_F(ColorDialog, TheFieldsTakeTheirKeysWithoutTheInputMethod) {
  // The three value fields must not take their keys through the input method.
  CColorAdjustDlg dialog(nullptr, ColorFamily::Plain, ColorValues{10, 20, 30});
  for (int id : {1040, 1041, 1042}) EXPECT_FALSE(tavix::test::TakesInputMethod(*field(dialog, id))) << id;
}

TEST_F(ColorDialog, DefaultFillsTheModelValuesWithoutSending) {
  CColorAdjustDlg dialog(nullptr, ColorFamily::Shifted, ColorValues{0, 0, 0});
  // Control 1306 fills in the model's defaults 175, 150 and 130 and sends no SetColor.
  dialog.findChild<CVtxButton*>("1306")->click();
  EXPECT_EQ(dialog.values(), (ColorValues{175, 150, 130}));
  EXPECT_TRUE(devsim.requestsTo("/SetColor.cgi").empty());
}

TEST_F(ColorDialog, NothingUnloadedIsSent) {
  // With no values (nullopt), or with a skin piece missing, control 1 is disabled.
  CColorAdjustDlg unloaded(nullptr, ColorFamily::Shifted, std::nullopt);
  EXPECT_FALSE(unloaded.findChild<CVtxButton*>("1")->isEnabled());
  std::filesystem::remove(skin.path() / "BMP" / "Player_Logo.bmp");
  CColorAdjustDlg unskinned(nullptr, ColorFamily::Shifted, ColorValues{1, 2, 3});
  EXPECT_FALSE(unskinned.findChild<CVtxButton*>("1")->isEnabled());
}

TEST_F(ColorDialog, TheColourButtonReadsTheDeviceValuesFirst) {
  // The scripted runner answers the dialog's modal run through the handler, which reads the shown
  // brightness and returns 0. The previous runner is put back at the end.
  auto runner = std::make_shared<tavix::gui::ScriptedModalRunner>();
  auto previous = tavix::gui::setModalRunner(runner);
  QString brightness;
  runner->setHandler([&](QDialog& dialog) {
    brightness = field(dialog, 1040)->text();
    return 0;
  });
  window = std::make_unique<CTavixDlg>(*app);
  ASSERT_EQ(window->OnInitDialog(), 1);
  // Without a live stream, control 999 only shows the box. Once f_StreamAlive is set, it sends
  // exactly one GetColor before the dialog opens.
  control(999)->click();
  EXPECT_EQ(boxTexts().back(), "You should connect the video server first");
  app->f_StreamAlive = 1;
  control(999)->click();
  EXPECT_EQ(devsim.requestsTo("/GetColor.cgi").size(), 1u);
  // The simulator's brightness 128 shows as 0 on a K47R.
  EXPECT_EQ(brightness, "0");
  tavix::gui::setModalRunner(previous);
}

}  // namespace
