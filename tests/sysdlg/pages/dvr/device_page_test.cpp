/*
 * Tests the Device page, where each recorder channel has a bus device: kind, id, protocol and
 * rate. ApplyBusDeviceChoice and BusDeviceTexts are checked as pure rules. Through
 * RecorderPagesFixture, the end-to-end tests check the row count per model and that an id above
 * 255 is refused with the editor kept open. They also check that an accepted edit is sent as the
 * 124-byte RS485 section and is rebuilt into the PTZ list.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include <cstring>

#include "app/kernel_object.h"
#include "sysdlg/pages/dvr/device_rules.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::BusDevice;
using tavix::sysdlg::BusDeviceChoice;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// The fourth choice member is a list index while the fourth stored value is a rate in baud: index
// 6 stores 115200. A -1 keeps the stored value, so a rate of 1200, which is not in the list,
// survives. The result is true only when some field actually changed.
TEST(BusDeviceEdit, AListWithoutAChoiceKeepsTheStoredValue) {
  struct Case {
    const char* name;
    BusDevice stored;
    BusDeviceChoice choice;
    BusDevice want;
    bool changed;
  };
  const Case kCases[] = {
      {"rate outside the list", {0, 1, 0, 1200}, {0, 1, 0, -1}, {0, 1, 0, 1200}, false},
      {"new rate", {0, 1, 0, 1200}, {0, 1, 0, 6}, {0, 1, 0, 115200}, true},
      {"type outside the list", {7, 1, 9, 9600}, {-1, 1, -1, 2}, {7, 1, 9, 9600}, false},
      {"PTZ Pelco", {0, 1, 0, 9600}, {1, 12, 1, 2}, {1, 12, 1, 9600}, true},
  };
  for (const Case& c : kCases) {
    BusDevice device = c.stored;
    EXPECT_EQ(tavix::sysdlg::ApplyBusDeviceChoice(device, c.choice), c.changed) << c.name;
    EXPECT_EQ(device, c.want) << c.name;
  }
}

// An unknown type 5 falls back to CAMERA and an unknown protocol 4 to NORMAL; type 1 with protocol
// 1 reads PTZ and P-D.
TEST(BusDeviceRows, ShowTheFamilysTexts) {
  struct Case {
    BusDevice device;
    std::array<QString, 4> texts;
  };
  const Case kCases[] = {{{0, 3, 0, 9600}, {"CAMERA", "3", "NORMAL", "9600"}},
                         {{1, 255, 1, 115200}, {"PTZ", "255", "P-D", "115200"}},
                         {{5, 0, 4, 1200}, {"CAMERA", "0", "NORMAL", "1200"}}};
  for (const Case& c : kCases) EXPECT_EQ(tavix::sysdlg::BusDeviceTexts(c.device), c.texts);
}

class DevicePageTest : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  QTreeWidget* list() const { return on<QTreeWidget>(PageNumber::Device, 1404); }
  // Answers the editor with these choices.
  void answerChoices(int kind, const QString& id, int protocol, int rate) {
    // The handler captures by value because it runs later, when the edit click opens the editor.
    answer([=](QDialog& dialog) {
      dialog.findChild<QComboBox*>("1195")->setCurrentIndex(kind);
      type(dialog.findChild<QLineEdit*>("1040"), id);
      dialog.findChild<QComboBox*>("1409")->setCurrentIndex(protocol);
      dialog.findChild<QComboBox*>("1412")->setCurrentIndex(rate);
    });
  }
};

TEST_F(DevicePageTest, ListsTheChannelsOfTheModel) {
  struct Case {
    const char* model;
    int rows;
  };
  // The last row's first column is its number padded to width two, for example "16" for K41R and "
  // 4" for K45R.
  constexpr Case kCases[] = {{"K41R", 16}, {"K43R", 8}, {"K45R", 4}};
  for (const Case& c : kCases) {
    Devsim devsim({"--model", c.model});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Device")) << c.model;
    EXPECT_EQ(list()->topLevelItemCount(), c.rows) << c.model;
    EXPECT_EQ(list()->topLevelItem(c.rows - 1)->text(0), QString::asprintf("%2d", c.rows));
  }
}

TEST_F(DevicePageTest, EditWithoutASelectionExplainsAndAnIdAbove255KeepsTheEditorOpen) {
  Devsim devsim({"--model", "K41R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Device"));
  on<QPushButton>(PageNumber::Device, 1119)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"No item could be edited"});
  EXPECT_TRUE(runner_->dialogs().empty());
  // Cleared so the size check below sees only the box raised by the editor.
  clearBoxes();
  pick(list(), 2);
  // An id of 300 is out of range, so OK keeps the editor open and shows a box naming 255.
  answerChoices(1, "300", 1, 2);
  on<QPushButton>(PageNumber::Device, 1119)->click();
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_TRUE(boxTexts()[0].contains("255"));
  button(8001)->click();
  // The refused edit changed nothing, so apply sends no RS485 section.
  EXPECT_TRUE(Bodies(devsim, "RS485").empty());
}

TEST_F(DevicePageTest, AnEditedChannelReachesRs485AndThePtzList) {
  // The same edit runs in single- and multi-channel mode: the RS485 body is identical in both, and
  // only the PTZ list's indexing differs.
  for (const char* multich : {"0", "1"}) {
    Devsim devsim({"--model", "K41R", "--multich", multich});
    ASSERT_TRUE(open(devsim));
    // What the device information reply sets (MULTICH), which this fixture does not fetch.
    app->b_MultiChannel = multich[0] == '1';
    const std::string before(reinterpret_cast<const char*>(app->cfg_RS485), 124);
    ASSERT_TRUE(select("Device"));
    pick(list(), 3);
    answerChoices(1, "42", 1, 6);
    on<QPushButton>(PageNumber::Device, 1119)->click();
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(list()->topLevelItem(3)->text(1), "PTZ");
    EXPECT_EQ(list()->topLevelItem(3)->text(4), "115200");
    button(8001)->click();
    const auto sent = Bodies(devsim, "RS485");
    ASSERT_EQ(sent.size(), 1u) << multich;
    ASSERT_EQ(sent[0].size(), 124u);
    std::string want = before;
    // Row 3's bytes follow: id 42 at 12 + 3, the two 1s chosen at 28 + 3 and 44 + 3, and rate
    // index 6 as a 4-byte 115200 at 60 + 4 * 3 = 72.
    want[12 + 3] = 42;
    want[28 + 3] = 1;
    want[44 + 3] = 1;
    const DWORD rate = 115200;
    std::memcpy(&want[60 + 4 * 3], &rate, 4);
    EXPECT_EQ(sent[0], want) << multich;
    const bool multi = multich[0] == '1';
    // A multi-channel recorder's list starts with the entry of the whole recorder.
    const BYTE type = multi ? app->C_ControlD.TypeOfKind2At(1 + 3) : app->C_ControlD.TypeOfKind4At(3);
    EXPECT_EQ(type, 18) << multich;
    // Row 4 stays 0, so a one-entry shift in either direction would be caught.
    EXPECT_EQ(multi ? app->C_ControlD.TypeOfKind2At(1 + 4) : app->C_ControlD.TypeOfKind4At(4), 0) << multich;
  }
}

}  // namespace
