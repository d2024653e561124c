/*
 * Unit tests for the FTP page on its own, with no sheet and a recording device. The fixture fills
 * a section set; open() builds the snapshot, creates the page and loads it; store() runs StoreFtp
 * on the page's record. Each test edits controls, calls save() to copy them into the record, then
 * store() to compare against the snapshot and write changed bytes. Checks cover field texts,
 * cfg_FTP bytes and the device's recorded events, and open() must come first since edit() and
 * type() reach through page.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <memory>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "sections/field_descriptor.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/pages/network/ftp_page.h"
#include "sysdlg/sheet/recording_device.h"
#include "sysdlg/sheet/section_set.h"

using namespace tavix::sysdlg;
using tavix::sections::FieldId;
using tavix::test::RecordingDevice;

namespace {

// Reports success for both button changes, shows no page and answers every modal run with 0, so
// the page can be built without a property sheet.
struct NoSheet : SheetControl {
  BOOL DisableSheetButtons() override { return 1; }
  BOOL EnableSheetButtons() override { return 1; }
  bool ShowPage(PageNumber) override { return false; }
  int RunModal(QDialog&) override { return 0; }
};

// An FTP page over a K41R's "FTP" section.
class FtpPageTest : public ::testing::Test {
 protected:
  FtpPageTest() {
    app->str_ProductID.set("K41R");
    app->str_FWVersion.set("1046");
    sections.setText(FieldId::FtpServer, "ftp.example.test");
    sections.setText(FieldId::FtpUser, "camera");
    sections.setText(FieldId::FtpPassword, "secret");
    sections.setText(FieldId::FtpDirectory, "/alarms");
    sections.setNumber(FieldId::FtpPort, 2121);
  }

  void open() {
    snapshot = LoadPagesFromConfig(sections, *app);
    page = std::make_unique<FTPPropertyPage>(record, context, nullptr);
    page->load();
  }
  QLineEdit* edit(int id) const { return page->control<QLineEdit>(id); }
  // setText alone does not raise textEdited, so the signal is emitted by hand to run the page's
  // input filter as typing would.
  void type(int id, const QString& text) {
    edit(id)->setText(text);
    emit edit(id)->textEdited(text);
  }
  // The context is rebuilt on every call from the fixture members, so a test may change
  // device.failing between save() and store().
  int store() {
    StoreContext store{snapshot, sections, device, marks, *app};
    return StoreFtp(record, store);
  }

  tavix::test::ScopedKernelObject app;
  SectionSet sections{*app};
  ConfigSnapshot snapshot;
  RecordingDevice device;
  NoSheet sheet;
  ApplyMarks marks;
  PageContext context{*app, sections, snapshot, device, sheet};
  FtpRecord record;
  std::unique_ptr<FTPPropertyPage> page;
};

TEST_F(FtpPageTest, LoadsTheSectionIntoItsFields) {
  open();
  EXPECT_EQ(edit(1283)->text(), "ftp.example.test");
  EXPECT_EQ(edit(1040)->text(), "camera");
  EXPECT_EQ(edit(1043)->text(), "secret");
  EXPECT_EQ(edit(1043)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit(1042)->text(), "2121");
  EXPECT_EQ(edit(1285)->text(), "/alarms");
}

TEST_F(FtpPageTest, StoredTextsLongerThanTheirLimitLoadEmpty) {
  // A server of 32 characters fills the field without a terminator.
  std::memset(app->cfg_FTP + 4, 'a', 32);
  std::memset(app->cfg_FTP + 36, 'u', 16);
  open();
  EXPECT_EQ(edit(1283)->text(), "");
  EXPECT_EQ(edit(1040)->text(), "");
  EXPECT_EQ(edit(1043)->text(), "secret");
  // Left as they are, they go back to the device unchanged.
  page->save();
  EXPECT_EQ(store(), 0);
  EXPECT_TRUE(device.events.empty());
}

TEST_F(FtpPageTest, TheSiteListStaysHiddenAndDisabled) {
  open();
  auto* list = page->control<QTreeWidget>(1275);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isVisibleTo(page.get()));
  EXPECT_FALSE(list->isEnabled());
  for (int id : {1276, 1277, 1278, 1284}) {
    auto* button = page->control<QPushButton>(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_FALSE(button->isVisibleTo(page.get())) << id;
    EXPECT_FALSE(button->isEnabled()) << id;
  }
}

// Each case gives the typed text, what the edit shows afterwards and whether box 4054 is recorded;
// a refused value leaves 21 whatever was accepted before, as 65536 following 65535 shows.
TEST_F(FtpPageTest, ThePortFilterKeepsDigitsAndRefusesZeroAndTooLarge) {
  struct Case {
    const char* typed;
    const char* shown;
    bool wrong;
  };
  constexpr Case kCases[] = {
      {"21x2", "212", false}, {"65535", "65535", false}, {"65536", "21", true},
      {"0", "21", true},      {"abc", "21", true},       {"99999999999", "21", true},
  };
  open();
  for (const auto& c : kCases) {
    device.events.clear();
    type(1042, c.typed);
    EXPECT_EQ(edit(1042)->text(), c.shown) << c.typed;
    EXPECT_EQ(device.events, c.wrong ? std::vector<std::string>{"box 4054"} : std::vector<std::string>{}) << c.typed;
  }
}

TEST_F(FtpPageTest, AnEmptyPortRefusesLeaving) {
  open();
  // leaveCheck gives 0 while the loaded port is present and 4090 once it is emptied, and unlike a
  // refused port this records no box.
  EXPECT_EQ(page->leaveCheck(), 0u);
  type(1042, "");
  EXPECT_EQ(page->leaveCheck(), 4090u);
  EXPECT_TRUE(device.events.empty());
}

TEST_F(FtpPageTest, APortChangeWritesOnlyThePortBytes) {
  open();
  // All 104 bytes are copied so every byte but the low-byte-first port at 100 and 101 can be
  // compared after the store; 2200 is 0x0898, so byte 100 becomes 0x98 and byte 101 becomes 0x08.
  BYTE before[104];
  std::memcpy(before, app->cfg_FTP, sizeof before);
  type(1042, "2200");
  page->save();
  EXPECT_EQ(store(), 0);
  EXPECT_EQ(device.events, std::vector<std::string>{"send 5"});
  for (int i = 0; i < 104; ++i) {
    if (i != 100 && i != 101) {
      EXPECT_EQ(app->cfg_FTP[i], before[i]) << i;
    }
  }
  EXPECT_EQ(app->cfg_FTP[100] | app->cfg_FTP[101] << 8, 2200);
}

TEST_F(FtpPageTest, ChangedTextsAreWrittenAndAFailedSendIsReported) {
  open();
  edit(1283)->setText("files.example.test");
  edit(1285)->setText("");
  page->save();
  // Set after save() and before store(), so sending section 5 fails and box 4012 follows; the
  // section set still holds the new server and the emptied directory, and the unchanged user is
  // kept.
  device.failing = {5};
  store();
  EXPECT_EQ(device.events, (std::vector<std::string>{"send 5", "box 4012"}));
  EXPECT_EQ(sections.text(FieldId::FtpServer), "files.example.test");
  EXPECT_EQ(sections.text(FieldId::FtpDirectory), "");
  EXPECT_EQ(sections.text(FieldId::FtpUser), "camera");
}

TEST_F(FtpPageTest, AnUnchangedPageSendsNothing) {
  open();
  page->save();
  store();
  EXPECT_TRUE(device.events.empty());
}

TEST_F(FtpPageTest, DeviceTextsThatAreNotUtf8GoBackAsTheSameBytes) {
  // Byte 0xE9 alone is not valid UTF-8, so the edit shows the Latin-1 reading and saving gives
  // back the same bytes, leaving the record equal to the snapshot and nothing to send.
  const char latin1[] = "caf\xe9";
  sections.setText(FieldId::FtpUser, latin1);
  open();
  EXPECT_EQ(edit(1040)->text(), QString::fromLatin1(latin1));
  page->save();
  EXPECT_EQ(record.user, latin1);
  store();
  EXPECT_TRUE(device.events.empty());
}

}  // namespace
