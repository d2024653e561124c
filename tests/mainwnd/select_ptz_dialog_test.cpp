/*
 * Tests CSelectPtzDlg by building it with a starting number of 3, a slave flag and a scale, then
 * finding its children by their numeric object names and checking geometry, visibility, the dialog
 * result and m_nPtzNumber. The fixture swaps in a recording message-box service, so a test can
 * assert on the texts shown without any real box.
 */
#include "mainwnd/select_ptz_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "gui/message_box_service.h"
#include "support_qt/input_method_answer.h"

namespace {

class SelectPtzDialog : public ::testing::Test {
 protected:
  // SetUp keeps the service it replaces so TearDown can put it back; without that, later tests in
  // the same process would keep recording into this fixture's service.
  void SetUp() override { previous_ = tavix::gui::setMessageBoxService(boxes_); }
  void TearDown() override { tavix::gui::setMessageBoxService(previous_); }

  // Buttons are found by the object name that holds their numeric id.
  static QPushButton* button(CSelectPtzDlg& dialog, const char* id) { return dialog.findChild<QPushButton*>(id); }

  std::shared_ptr<tavix::gui::RecordingMessageBoxService> boxes_ =
      std::make_shared<tavix::gui::RecordingMessageBoxService>();

 private:
  std::shared_ptr<tavix::gui::MessageBoxService> previous_;
};

TEST_F(SelectPtzDialog, WhileASlaveIsDrivenCancelTakesTheEscPlace) {
  struct Case {
    bool slaveCurrent;
    float scale;
    QRect cancel;
    bool escShown;
  };
  // Without a slave the cancel button "2" sits at 96,42 (74 wide) and "1068" is shown; with a
  // slave it takes the wider 172,42 (98 wide) rectangle and "1068" is hidden; at scale 1.5 each
  // coordinate is scaled, for example 42 x 1.5 = 63.
  const Case cases[] = {
      {false, 1.0f, {96, 42, 74, 37}, true},
      {true, 1.0f, {172, 42, 98, 37}, false},
      // Each product is truncated: 172 x 1.5 = 258, 98 x 1.5 = 147, 37 x 1.5 = 55.5.
      {true, 1.5f, {258, 63, 147, 55}, false},
  };
  for (const Case& c : cases) {
    CSelectPtzDlg dialog(nullptr, 3, c.slaveCurrent, c.scale);
    EXPECT_EQ(button(dialog, "2")->geometry(), c.cancel) << c.slaveCurrent << " " << c.scale;
    EXPECT_EQ(!button(dialog, "1068")->isHidden(), c.escShown) << c.slaveCurrent;
    // The field always starts with the number given to the constructor.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1040")->text(), "3");
  }
}

TEST_F(SelectPtzDialog, EachButtonEndsWithItsResult) {
  struct Case {
    const char* button;
    QString typed;
    int result;
    int number;
  };
  // Only OK ("1") reads the typed 7 into m_nPtzNumber and ends with result 1; "2" ends with 2 and
  // "1068" with 20, and both leave the starting 3.
  const Case cases[] = {{"1", "7", 1, 7}, {"2", "7", 2, 3}, {"1068", "7", 20, 3}};
  for (const Case& c : cases) {
    CSelectPtzDlg dialog(nullptr, 3, false, 1.0f);
    dialog.findChild<QLineEdit*>("1040")->setText(c.typed);
    button(dialog, c.button)->click();
    EXPECT_EQ(dialog.result(), c.result) << c.button;
    EXPECT_EQ(dialog.m_nPtzNumber, c.number) << c.button;
  }
  // None of the three buttons shows a message box when the field holds a number.
  EXPECT_TRUE(boxes_->texts().empty());
}

TEST_F(SelectPtzDialog, OkWithAnEmptyFieldAsksForAnIntegerAndStaysOpen) {
  CSelectPtzDlg dialog(nullptr, 3, false, 1.0f);
  dialog.findChild<QLineEdit*>("1040")->clear();
  button(dialog, "1")->click();
  // A result of 0 means the dialog never ended, and the number keeps its starting value 3.
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(dialog.m_nPtzNumber, 3);
  ASSERT_EQ(boxes_->texts().size(), 1u);
  EXPECT_EQ(boxes_->texts()[0], "Please enter an integer.");
}

// The number has nothing to compose: a dead key types nothing and the digit after it arrives.
TEST_F(SelectPtzDialog, TheNumberTakesItsKeysWithoutTheInputMethod) {
  CSelectPtzDlg dialog(nullptr, 3, false, 1.0f);
  EXPECT_FALSE(tavix::test::TakesInputMethod(*dialog.findChild<QLineEdit*>("1040")));
}

}  // namespace
