/*
 * Drives MySystemDialog directly over a RecordingDevice, with no simulated device behind it, and
 * checks the sheet's own commands rather than its pages. The fixture gives each test a scoped
 * kernel object with model K47R and firmware 1010. After each test it flushes deferred deletes, so
 * a sheet that schedules its own deletion is gone before the next test. The SNTP tests skip the
 * window and call LoadPagesFromConfig and SyncSntpSection themselves. They then compare the
 * section set's fields and the device's recorded events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "sections/field_descriptor.h"
#include "sections/section_id.h"
#include "sysdlg/config_snapshot.h"
#include "sysdlg/pending_backup_request.h"
#include "sysdlg/recording_device.h"
#include "sysdlg/section_set.h"
#include "sysdlg/sntp_record.h"
#include "sysdlg/system_dialog.h"

using namespace tavix::sysdlg;
using tavix::sections::FieldId;
using tavix::test::RecordingDevice;

namespace {

// A recording device that lets its sheet go while the first send waits, as the main window does
// when the session ends meanwhile, and notes when the sheet deleted it.
class ReleasingDevice : public RecordingDevice {
 public:
  // Both pointers belong to the test: `sheet` is read on every send, and the destructor sets
  // `deleted`, so the test can see when the sheet dropped its device.
  ReleasingDevice(MySystemDialog** sheet, bool* deleted) : sheet_(sheet), deleted_(deleted) {}
  ~ReleasingDevice() override { *deleted_ = true; }
  // Only the first send releases the sheet, because it clears `*sheet_`; every later send is just
  // recorded by the base class.
  int SendSection(tavix::sections::SectionId section) override {
    if (*sheet_) {
      (*sheet_)->Release();
      *sheet_ = nullptr;
      // The sheet still stands while the send is under way.
      EXPECT_FALSE(*deleted_);
    }
    return RecordingDevice::SendSection(section);
  }

 private:
  MySystemDialog** sheet_;
  bool* deleted_;
};

class SheetCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    app->str_ProductID.set("K47R");
    app->str_FWVersion.set("1010");
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  tavix::test::ScopedKernelObject app;
};

// OnClickApply sends the changed FTP port, the device releases the sheet during that send, and the
// device must already be deleted once OnClickApply returns.
TEST_F(SheetCommands, ADeleteWhileApplyWaitsTakesEffectWhenItReturns) {
  bool deleted = false;
  MySystemDialog* sheet = nullptr;
  auto device = std::make_unique<ReleasingDevice>(&sheet, &deleted);
  sheet = new MySystemDialog(*app, nullptr, std::move(device));
  // The device nulls `sheet`, so this copy keeps the pointer for the calls below.
  MySystemDialog* const opened = sheet;
  opened->ShowPage(PageNumber::Ftp);
  auto* port = opened->page(PageNumber::Ftp)->control<QLineEdit>(1042);
  port->setText("2100");
  // QLineEdit::setText emits textChanged but not textEdited, so the edit signal is emitted by hand
  // to mark the field as changed by the user.
  emit port->textEdited("2100");
  opened->OnClickApply();
  EXPECT_TRUE(deleted);
}

TEST_F(SheetCommands, OpeningClearsThePendingBackupRequest) {
  g_PendingBackupRequest.bValid = 1;
  g_PendingBackupRequest.byChannel = 4;
  MySystemDialog sheet(*app, nullptr, std::make_unique<RecordingDevice>());
  EXPECT_EQ(g_PendingBackupRequest.bValid, 0);
  EXPECT_EQ(g_PendingBackupRequest.byChannel, 0);
}

// The field is set before the sheet is built, so the sheet loads it; apply must stop at box 4101
// with nothing sent and the window still there.
TEST_F(SheetCommands, PppoeWithoutDynamicDnsStopsApplyWithTheSheetOpen) {
  auto device = std::make_unique<RecordingDevice>();
  RecordingDevice& seen = *device;
  SectionSet(*app).setNumber(FieldId::IpType, 1);
  MySystemDialog sheet(*app, nullptr, std::move(device));
  sheet.OnClickApply();
  EXPECT_EQ(seen.events, std::vector<std::string>{"box 4101"});
  EXPECT_NE(sheet.window(), nullptr);
}

TEST_F(SheetCommands, TheSheetButtonsLockAndUnlock) {
  MySystemDialog sheet(*app, nullptr, std::make_unique<RecordingDevice>());
  // Both calls report 1, and each of the three buttons 8000, 8001 and 8002 follows the lock.
  EXPECT_EQ(sheet.DisableSheetButtons(), 1);
  for (int id : {8000, 8001, 8002})
    EXPECT_FALSE(sheet.window()->findChild<QPushButton*>(QString::number(id))->isEnabled()) << id;
  EXPECT_EQ(sheet.EnableSheetButtons(), 1);
  for (int id : {8000, 8001, 8002})
    EXPECT_TRUE(sheet.window()->findChild<QPushButton*>(QString::number(id))->isEnabled()) << id;
}

// Each case gives the stored server, whether the page exists, the page's no-server switch and
// server, the text expected in the section and whether "send 8" is expected. A send happens only
// when the text changes or no-server empties it; with no page, the stored name holds.
TEST_F(SheetCommands, TheTimeServerNoticeBringsTheSectionInLineWithThePage) {
  struct Case {
    const char* name;
    const char* stored;
    bool shown;
    BYTE noServer;
    const char* server;
    const char* want;
    bool sent;
  };
  constexpr Case kCases[] = {
      {"unchanged", "time.example", true, 0, "time.example", "time.example", false},
      {"a longer name", "time.example", true, 0, "time.example.test", "time.example.test", true},
      {"a name where there was none", "", true, 0, "time.example", "time.example", true},
      {"a shorter name", "time.example.test", true, 0, "time.example", "time.example", true},
      {"no server", "time.example", true, 1, "time.example", "", true},
      {"no page: the snapshot holds", "time.example", false, 0, "other.example", "time.example", false},
  };
  // A fresh SectionSet per case keeps one case's server text from carrying into the next.
  for (const auto& c : kCases) {
    SectionSet sections(*app);
    sections.setText(FieldId::SntpServer, c.stored);
    ConfigSnapshot snapshot = LoadPagesFromConfig(sections, *app);
    SntpRecord record;
    record.mode = snapshot.sntpMode;
    record.zoneIndex = snapshot.zoneIndex;
    record.noServer = c.noServer;
    record.server = c.server;
    RecordingDevice device;
    // A null record stands for a page that was never shown.
    SyncSntpSection(c.shown ? &record : nullptr, snapshot, sections, device);
    EXPECT_EQ(sections.text(FieldId::SntpServer), c.want) << c.name;
    EXPECT_EQ(device.events, c.sent ? std::vector<std::string>{"send 8"} : std::vector<std::string>{}) << c.name;
  }
}

// Mode 1 and zone 30 reach both the section set and the snapshot, and the section is sent even
// though the server text was already empty.
TEST_F(SheetCommands, TheTimeServerNoticeWritesModeAndZone) {
  SectionSet sections(*app);
  ConfigSnapshot snapshot = LoadPagesFromConfig(sections, *app);
  SntpRecord record;
  record.mode = 1;
  record.zoneIndex = 30;
  record.noServer = 1;
  RecordingDevice device;
  SyncSntpSection(&record, snapshot, sections, device);
  EXPECT_EQ(sections.number(FieldId::SntpCorrectionMode), 1);
  EXPECT_EQ(sections.number(FieldId::SntpZoneIndex), 30);
  EXPECT_EQ(snapshot.zoneIndex, 30);
  EXPECT_EQ(device.events, std::vector<std::string>{"send 8"});
}

}  // namespace
