/*
 * Tests the recorder's Detection page, first through its pure rules and then end to end against a
 * simulated device. The rule tests cover three things: how editor fields clamp typed values, how
 * DetectionRowTexts shows polarity, and which sections ApplyDetectionChoice reports as changed.
 * The end-to-end tests go through RecorderPagesFixture in a fixed order: open the sheet on a
 * Devsim, select the page, and pick a row. Then answer() registers the editor's handler before the
 * edit button is clicked. Button 8001 applies the sheet, and the test inspects which config
 * sections the device received and their bytes.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/ctrl_file_devices.h"
#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "sysdlg/pages/dvr/detection_edit_dlg.h"
#include "sysdlg/pages/dvr/detection_rules.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::DetectionRow;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// Each case types into the editor field with that object name and checks what the field then
// shows. 99 is held to 15 and 70 to 61, while 61 is kept as typed, so the 61 cases sit on both
// sides of that field's upper limit. Typed "-5" shows "5".
TEST(DetectionEdit, ValuesStayWithinTheirRangesAsTyped) {
  tavix::test::ScopedKernelObject app;
  // The editor is built on a default row with no parent and is never shown here; only its line
  // edits are used.
  tavix::sysdlg::CDetectionEditDlg editor(*app, 0, DetectionRow{}, false, nullptr);
  struct Case {
    int id;
    QString typed, shown;
  };
  const Case kCases[] = {{1417, "99", "15"}, {1418, "-5", "5"}, {1419, "7", "7"}, {1420, "70", "61"}, {1420, "61", "61"}};
  for (const Case& c : kCases) {
    auto* field = editor.findChild<QLineEdit*>(QString::number(c.id));
    tavix::test::PagesFixture::type(field, c.typed);
    EXPECT_EQ(field->text(), c.shown) << c.id << " " << c.typed.toStdString();
  }
}

// Column 5 of the row texts holds the polarity. With the capability, 0 and 1 read N.O. and N.C.;
// without it they read LOW and HIGH. Any value of 2 or more, such as 7, reads OFF either way.
TEST(DetectionRows, PolarityFollowsTheCapabilityAndAnUnknownOneShowsOff) {
  struct Case {
    BYTE polarity;
    bool capability;
    QString shown;
  };
  const Case kCases[] = {{0, true, "N.O."}, {1, true, "N.C."}, {2, true, "OFF"}, {0, false, "LOW"},
                         {1, false, "HIGH"}, {2, false, "OFF"}, {7, false, "OFF"}};
  for (const Case& c : kCases) {
    DetectionRow row;
    row.polarity = c.polarity;
    EXPECT_EQ(tavix::sysdlg::DetectionRowTexts(row, c.capability)[5], c.shown) << int(c.polarity);
  }
}

// From a stored row with detect 1, ls 3 and polarity 1, each choice reports whether DVRLIVE
// ("live") or ALARM ("alarm") must be sent. Choices equal to the stored values, or -1 in the first
// and sixth members, change neither. A new sixth member (polarity 2) marks only alarm, while a new
// grid or a first member of 0 marks only live.
TEST(DetectionEdit, AChoiceChangesOnlyWhatTheUserChanged) {
  DetectionRow stored;
  stored.detect = 1;
  stored.ls = 3;
  stored.polarity = 1;
  struct Case {
    const char* name;
    tavix::sysdlg::DetectionChoice choice;
    bool live, alarm;
  };
  tavix::sections::MotionGrid cleared;
  // Filled with 0xFF so it differs from the empty grid the other cases pass, none of which reports
  // a live change.
  cleared.fill(0xFF);
  const Case kCases[] = {{"nothing", {1, 3, 0, 0, 0, 1, {}}, false, false},
                         {"no choices", {-1, 3, 0, 0, 0, -1, {}}, false, false},
                         {"polarity", {1, 3, 0, 0, 0, 2, {}}, false, true},
                         {"area", {1, 3, 0, 0, 0, 1, cleared}, true, false},
                         {"switch", {0, 3, 0, 0, 0, 1, {}}, true, false}};
  for (const Case& c : kCases) {
    // Copied per case so one case's applied choice cannot leak into the next.
    DetectionRow row = stored;
    const auto change = tavix::sysdlg::ApplyDetectionChoice(row, c.choice);
    EXPECT_EQ(change.live, c.live) << c.name;
    EXPECT_EQ(change.alarm, c.alarm) << c.name;
  }
}

class DetectionPageTest : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  QTreeWidget* list() const { return on<QTreeWidget>(PageNumber::Detection, 1413); }
};

TEST_F(DetectionPageTest, ClearAllThenOkSendsAClearedAreaAndThePolarityAfterIt) {
  Devsim devsim({"--model", "K43R"});
  ASSERT_TRUE(open(devsim));
  // Snapshots of the sections as loaded, so the expected bodies below differ from them only in the
  // edited bytes.
  const std::string live(reinterpret_cast<const char*>(app->cfg_DVRLIVE), 772);
  const std::string alarm(reinterpret_cast<const char*>(app->cfg_ALARM), 24);
  ASSERT_TRUE(select("Detection"));
  EXPECT_EQ(list()->topLevelItemCount(), 8);
  // Editing before any row is picked only raises a message box; no editor opens.
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"No item could be edited"});
  pick(list(), 6);
  // The clear-all button is hidden until button 1068 inside the editor is clicked, so the order of
  // clicks here matters.
  answer([](QDialog& dialog) {
    auto* clearAll = dialog.findChild<QPushButton*>("1424");
    EXPECT_FALSE(clearAll->isVisibleTo(&dialog));
    dialog.findChild<QPushButton*>("1068")->click();
    EXPECT_TRUE(clearAll->isVisibleTo(&dialog));
    clearAll->click();
    dialog.findChild<QComboBox*>("1421")->setCurrentIndex(1);
  });
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  button(8001)->click();
  // DVRLIVE goes out before ALARM, which is the apply order for this page.
  EXPECT_EQ(tavix::test::SetOptions(devsim), (std::vector<std::string>{"DVRLIVE", "ALARM"}));
  std::string wantLive = live;
  // Row 6's 24-byte area starts at 388 + 24 * 6 = 532, and clearing all turns it into 24 bytes of
  // 0xFF.
  wantLive.replace(388 + 24 * 6, 24, std::string(24, '\xFF'));
  EXPECT_EQ(Body(devsim, "DVRLIVE"), wantLive);
  std::string wantAlarm = alarm;
  // Row 6's polarity byte is ALARM[8 + 6] = ALARM[14], which now holds 1, the combo index chosen.
  wantAlarm[8 + 6] = 1;
  EXPECT_EQ(Body(devsim, "ALARM"), wantAlarm);
}

// Opening the editor and closing it with nothing changed leaves nothing to send at apply.
TEST_F(DetectionPageTest, AnEditLeftAsItWasSendsNothing) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Detection"));
  pick(list(), 0);
  answer([](QDialog&) {});
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  button(8001)->click();
  EXPECT_TRUE(tavix::test::SetOptions(devsim).empty());
}

}  // namespace

namespace {

class DetectionChannelRequest : public ::testing::Test, protected tavix::test::RecorderPagesFixture {};

// The channel key for the picked row must reach /RS485Cmd.cgi while the editor is still closed,
// and only once.
TEST_F(DetectionChannelRequest, TheChannelKeyIsSentBeforeTheEditorOpens) {
  Devsim devsim({"--model", "K41R", "--multich", "0"});
  ASSERT_TRUE(open(devsim));
  // Single-channel mode is set directly, to match the simulator's --multich 0.
  app->b_MultiChannel = 0;
  // The recorder's own front panel (type 14), whose channel keys the control file names.
  ASSERT_TRUE(LoadCtrlFile());
  BindCtrlFileDevices();
  // The list is reset to one entry of type 14 as SLAVE_KIND2, which is made current; the assert
  // checks that it took.
  app->C_ControlD.Reset();
  app->C_ControlD.Add(0, 0, 14, tavix::ptz::SLAVE_KIND2);
  app->C_ControlD.MakeCurrent(tavix::ptz::SLAVE_KIND2, 0);
  ASSERT_TRUE(app->C_ControlD.IsCurrentSlave());
  ASSERT_TRUE(select("Detection"));
  pick(on<QTreeWidget>(PageNumber::Detection, 1413), 4);
  std::size_t keysBeforeEditor = 0;
  // The handler counts requests at the moment the editor opens, which is what proves the key was
  // sent before it.
  answer([&](QDialog&) { keysBeforeEditor = devsim.requestsTo("/RS485Cmd.cgi").size(); });
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  // Releases what BindCtrlFileDevices set up before the checks run.
  tavix::app::FreeCtrlFileDevices();
  EXPECT_EQ(keysBeforeEditor, 1u);
  // The total is still one, so no further key is sent after the editor closes.
  EXPECT_EQ(devsim.requestsTo("/RS485Cmd.cgi").size(), 1u);
  EXPECT_TRUE(boxTexts().empty());
}

}  // namespace

namespace {

class DetectionStoredValues : public ::testing::Test, protected tavix::test::RecorderPagesFixture {};

// ALARM[8 + 1] = 5 gives row 1 a polarity above two, which the list shows as OFF.
TEST_F(DetectionStoredValues, APolarityAboveTwoShowsOffAndIsKeptWhenTheUserLeavesIt) {
  std::vector<unsigned char> alarm(24, 0);
  alarm[2] = 1;
  alarm[6] = 5;
  alarm[8 + 1] = 5;
  Devsim devsim({"--model", "K41R", "--section", sectionArg("ALARM", alarm)});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Detection"));
  auto* list = on<QTreeWidget>(PageNumber::Detection, 1413);
  EXPECT_EQ(list->topLevelItem(1)->text(6), "OFF");
  pick(list, 1);
  // Only field 1418 is changed, so only DVRLIVE is sent (byte 340 + 1 becomes 4). ALARM keeps its
  // 5 and is not rewritten from the OFF that is shown.
  answer([](QDialog& dialog) { type(dialog.findChild<QLineEdit*>("1418"), "4"); });
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"DVRLIVE"});
  EXPECT_EQ(app->cfg_ALARM[8 + 1], 5);
  EXPECT_EQ(static_cast<BYTE>(Body(devsim, "DVRLIVE")[340 + 1]), 4);
}

}  // namespace
