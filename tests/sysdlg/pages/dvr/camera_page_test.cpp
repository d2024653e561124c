/*
 * Checks the DVR camera page. FilterCameraTitle keeps only ASCII capitals and digits, the camera
 * editor limits typed values, and ApplyCameraChoice reports whether a change touches the live or
 * the record settings. Through the recorder-pages fixture and a simulated device, it also covers
 * the page's Edit flow, which section Apply sends (DVRREC for a record-only change, DVRLIVE for a
 * title) and where titles and record flags sit in the sent bytes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>

#include "app/kernel_object.h"
#include "support_qt/type_keys.h"
#include "sysdlg/pages/dvr/camera_edit_dlg.h"
#include "sysdlg/pages/dvr/camera_rules.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::CameraRow;
using tavix::sysdlg::PageNumber;
using tavix::test::PressKey;
using tavix::testsupport::Devsim;

namespace {

TEST(CameraTitle, KeepsDigitsAndCapitalsOfWhatIsTyped) {
  struct Case {
    QString typed, kept;
  };
  // Lowercase letters are raised, while spaces, hyphens and non-ASCII letters are dropped even
  // when capital. Seven characters pass here, because the six-character limit is enforced by the
  // editor.
  const Case kCases[] = {
      {"ab 1", "AB1"}, {"a-b", "AB"}, {"ABC123", "ABC123"}, {"abcdefg", "ABCDEFG"}, {"a b-c d e", "ABCDE"},
      {"ÄÖ12", "12"},  {"€é", ""}};
  for (const Case& c : kCases) EXPECT_EQ(tavix::sysdlg::FilterCameraTitle(c.typed), c.kept) << c.typed.toStdString();
}

TEST(CameraEdit, ValuesStayWithin0To255AsTyped) {
  tavix::sysdlg::CCameraEditDlg editor(0, CameraRow{"CAM1", 10, 20, 30, 40, 0, 1}, nullptr);
  struct Case {
    QString typed, shown;
  };
  // The minus sign is refused as a non-digit rather than clamped, so "-5" shows 5; "300" is
  // clamped to 255.
  const Case kCases[] = {{"300", "255"}, {"-5", "5"}, {"12a", "12"}, {"255", "255"}};
  auto* brightness = editor.findChild<QLineEdit*>("1434");
  for (const Case& c : kCases) {
    tavix::test::PagesFixture::type(brightness, c.typed);
    EXPECT_EQ(brightness->text(), c.shown) << c.typed.toStdString();
  }
}

TEST(CameraEdit, AChoiceChangesOnlyWhatTheUserChanged) {
  const CameraRow stored{"\xC4", 1, 2, 3, 4, 0, 0};
  struct Case {
    const char* name;
    tavix::sysdlg::CameraChoice choice;
    bool live, record;
  };
  // A stored non-ASCII title byte read as Latin-1 equals the stored one, so "nothing" reports no
  // change. Changing the last field touches only record, and a title or hue change touches only
  // live.
  const Case kCases[] = {{"nothing", {QString::fromLatin1("\xC4"), 1, 2, 3, 4, 0, 0}, false, false},
                         {"record only", {QString::fromLatin1("\xC4"), 1, 2, 3, 4, 0, 1}, false, true},
                         {"title", {"CAM", 1, 2, 3, 4, -1, -1}, true, false},
                         {"hue", {QString::fromLatin1("\xC4"), 1, 2, 3, 9, 0, 0}, true, false}};
  for (const Case& c : kCases) {
    CameraRow row = stored;
    const auto change = tavix::sysdlg::ApplyCameraChoice(row, c.choice);
    EXPECT_EQ(change.live, c.live) << c.name;
    EXPECT_EQ(change.record, c.record) << c.name;
  }
}

class CameraPageTest : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  QTreeWidget* list() const { return on<QTreeWidget>(PageNumber::Camera, 1425); }
};

TEST_F(CameraPageTest, EditAndDoubleClickWithoutASelectionExplain) {
  Devsim devsim({"--model", "K45R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("DVR"));
  EXPECT_EQ(list()->topLevelItemCount(), 4);
  on<QPushButton>(PageNumber::Camera, 1068)->click();
  // The double-click is sent to the viewport while nothing is selected; it gives the same box as
  // Edit, and no editor dialog opens.
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 150), QPointF(5, 150), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(list()->viewport(), &twice);
  EXPECT_EQ(boxTexts(), (std::vector<QString>{"No item could be edited", "No item could be edited"}));
  EXPECT_TRUE(runner_->dialogs().empty());
}

TEST_F(CameraPageTest, ARecordOnlyChangeSendsDvrrecAlone) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("DVR"));
  // Column 7 of the list shows the record flag, and the answered editor sets combo 1196 to the
  // opposite value.
  pick(list(), 5);
  const bool was = list()->topLevelItem(5)->text(7) == "YES";
  answer([was](QDialog& dialog) { dialog.findChild<QComboBox*>("1196")->setCurrentIndex(was ? 0 : 1); });
  on<QPushButton>(PageNumber::Camera, 1068)->click();
  EXPECT_EQ(list()->topLevelItem(5)->text(7), was ? "NO" : "YES");
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"DVRREC"});
  // The record flag of channel 5 is byte 20 + 5 of the DVRREC body.
  EXPECT_EQ(static_cast<BYTE>(Body(devsim, "DVRREC")[20 + 5]), was ? 0 : 1);
}

TEST_F(CameraPageTest, ASixCharacterTitleIsStoredWithoutTerminator) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(open(devsim));
  // Snapshot of the 772-byte DVRLIVE section before any edit; the expected body is built from it.
  const std::string before(reinterpret_cast<const char*>(app->cfg_DVRLIVE), 772);
  ASSERT_TRUE(select("DVR"));
  pick(list(), 2);
  // A paste longer than the title is refused whole; a shorter one goes in filtered.
  answer([](QDialog& dialog) {
    auto* title = dialog.findChild<QLineEdit*>("1439");
    // "gate 123" filters to seven characters and is refused whole with a box; "gate 1" goes in as
    // "GATE1".
    for (const char* pasted : {"gate 123", "gate 1"}) {
      PressKey(title, Qt::Key_A, Qt::ControlModifier);
      QApplication::clipboard()->setText(pasted);
      PressKey(title, Qt::Key_V, Qt::ControlModifier);
      QCoreApplication::processEvents();
    }
  });
  on<QPushButton>(PageNumber::Camera, 1068)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Title is limited to 6 characters."});
  EXPECT_EQ(list()->topLevelItem(2)->text(1), "GATE1");
  pick(list(), 3);
  answer([](QDialog& dialog) { tavix::test::RetypeKeys(dialog.findChild<QLineEdit*>("1439"), "abc123"); });
  on<QPushButton>(PageNumber::Camera, 1068)->click();
  EXPECT_EQ(list()->topLevelItem(3)->text(1), "ABC123");
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"DVRLIVE"});
  std::string want = before;
  // Titles start at byte 116 and take six bytes per channel: a five-character title ends with a
  // zero byte, and a six-character one fills all six.
  want.replace(116 + 6 * 2, 6, std::string("GATE1\0", 6));
  want.replace(116 + 6 * 3, 6, "ABC123");
  EXPECT_EQ(Body(devsim, "DVRLIVE"), want);
}

}  // namespace
