/*
 * Drives the settings sheet (MySystemDialog) against a RecordingDevice instead of a network, so
 * each test can check the exact sequence of sends, fetches, pauses and message boxes that a
 * command produces. The fixture gives every test a device with a web port and flushes deferred
 * deletes afterwards, because some tests end with the sheet released rather than destroyed in
 * place. ReleasingDevice lets go of its sheet from inside its first send, to test a sheet dropped
 * in the middle of APPLY. The remaining tests cover opening, validation, button locking, the
 * time-server notice and Ctrl+Tab in the page tree.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/scoped_kernel_object.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"
#include "sections/field_descriptor.h"
#include "sections/section_id.h"
#include "settings/temp_folder.h"
#include "support_qt/process_events_until.h"
#include "sysdlg/pages/network/sntp_record.h"
#include "sysdlg/recordings/pending_backup_request.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/recording_device.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/sheet_window.h"
#include "sysdlg/sheet/system_dialog.h"

using namespace tavix::sysdlg;
using tavix::sections::FieldId;
using tavix::test::RecordingDevice;

namespace {

// A recording device that lets its sheet go while the first send waits, as the main window does
// when the session ends meanwhile, and notes when the sheet deleted it.
class ReleasingDevice : public RecordingDevice {
 public:
  // Both pointers belong to the test and must outlive the device, because the destructor writes
  // through `deleted_` when the sheet that owns the device deletes it.
  ReleasingDevice(MySystemDialog** sheet, bool* deleted) : sheet_(sheet), deleted_(deleted) {}
  // This runs before the base class's members are destroyed, so `events` is still whole when it is
  // copied out.
  ~ReleasingDevice() override {
    if (seen) *seen = events;
    *deleted_ = true;
  }
  // Only the first send finds `*sheet_` set. Clearing it afterwards means any later send in the
  // same walk does not release the sheet a second time.
  int SendSection(tavix::sections::SectionId section) override {
    if (*sheet_) {
      (*sheet_)->Release();
      *sheet_ = nullptr;
      // The sheet still stands while the send is under way.
      EXPECT_FALSE(*deleted_);
    }
    // The send is recorded exactly as the base class records it, so `seen` shows how far the walk
    // got.
    return RecordingDevice::SendSection(section);
  }

  // Receives what the device saw when the sheet deletes it.
  std::vector<std::string>* seen = nullptr;

 private:
  MySystemDialog** sheet_;
  bool* deleted_;
};

// The tests share the `app` kernel object, along with globals such as the pending backup request
// and the pending web-port and server flags, which some tests reset themselves.
class SheetCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // K47R on firmware 1010 is the default. Tests that need another model call setDevice again
    // before building their sheet.
    setDevice("K47R", "1010");
  }
  // A device whose Network page can be left: it has a web port.
  void setDevice(const char* productId, const char* firmware) {
    app->str_ProductID.set(productId);
    app->str_FWVersion.set(firmware);
    SectionSet(*app).setNumber(FieldId::IpWebPort, 80);
  }
  // Sheets released during APPLY are deleted through posted DeferredDelete events, and flushing
  // them here stops one test's sheet from outliving it.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  tavix::test::ScopedKernelObject app;
};

TEST_F(SheetCommands, ADeleteWhileApplyWaitsTakesEffectWhenItReturns) {
  bool deleted = false;
  MySystemDialog* sheet = nullptr;
  // The sheet takes ownership of the device. `sheet` is assigned only after construction, so the
  // device's first send finds it non-null.
  auto device = std::make_unique<ReleasingDevice>(&sheet, &deleted);
  sheet = new MySystemDialog(*app, nullptr, std::move(device));
  // SendSection clears `sheet`, so this separate pointer keeps the sheet reachable for the checks
  // after APPLY.
  MySystemDialog* const opened = sheet;
  opened->ShowPage(PageNumber::Ftp);
  auto* port = opened->page(PageNumber::Ftp)->control<QLineEdit>(1042);
  port->setText("2100");
  // QLineEdit::setText does not emit textEdited, so the test emits it itself, as a user's edit
  // would.
  emit port->textEdited("2100");
  opened->OnClickApply();
  // The release asked for during the send is deferred while OnClickApply is still on the stack.
  EXPECT_FALSE(deleted);
  EXPECT_EQ(opened->window(), nullptr);
  // Deleted from the event loop once the call stack has unwound.
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return deleted; }));
}

// The FTP send, option 5, releases the sheet. The walk therefore stops before the Network send
// (option 1 in the next test), its settle pause and the local steps.
TEST_F(SheetCommands, AReleaseDuringApplyEndsTheWalkWithTheSendUnderWay) {
  setDevice("K41R", "1046");
  tavix::test::TempFolder folder;
  // APPLY's local steps would make this folder.
  const std::filesystem::path made = folder.path() / "made-by-apply";
  // The trailing slash makes this a folder path, which lets the test see whether APPLY's local
  // steps would have created it.
  app->CSettingINI.m_strRecordPath.set(made.string() + "/");
  bool deleted = false;
  MySystemDialog* sheet = nullptr;
  auto device = std::make_unique<ReleasingDevice>(&sheet, &deleted);
  std::vector<std::string> events;
  device->seen = &events;
  sheet = new MySystemDialog(*app, nullptr, std::move(device));
  MySystemDialog* const opened = sheet;
  // Two senders, and the Network one would be followed by the settle pause.
  auto* webPort = opened->page(PageNumber::Network)->control<QLineEdit>(1040);
  webPort->setText("8080");
  emit webPort->textEdited("8080");
  opened->ShowPage(PageNumber::Ftp);
  auto* port = opened->page(PageNumber::Ftp)->control<QLineEdit>(1042);
  port->setText("2100");
  emit port->textEdited("2100");
  opened->OnClickApply();
  // The folder is absent because the walk ended before any local step ran.
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return deleted; }));
  EXPECT_EQ(events, std::vector<std::string>{"send 5"});
  // These are globals, and they are cleared here so the next test does not start with a pending
  // web port or server.
  g_fPendingWebPort = 0;
  g_fPendingServer = 0;
}

TEST_F(SheetCommands, ANetworkChangeWaitsForTheDeviceToSettleAndEndsTheSheet) {
  setDevice("K41R", "1046");
  auto device = std::make_unique<RecordingDevice>();
  RecordingDevice& seen = *device;
  MySystemDialog sheet(*app, nullptr, std::move(device));
  auto* port = sheet.page(PageNumber::Network)->control<QLineEdit>(1040);
  ASSERT_NE(port, nullptr);
  port->setText("8080");
  sheet.OnClickApply();
  // The Network send is followed by a 3000 ms pause, and then the sheet closes itself, which
  // leaves window() null.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"send 1", "pause 3000"}));
  EXPECT_EQ(sheet.window(), nullptr);
  g_fPendingWebPort = 0;
  g_fPendingServer = 0;
}

TEST_F(SheetCommands, OpeningClearsThePendingBackupRequest) {
  g_PendingBackupRequest.bValid = 1;
  g_PendingBackupRequest.byChannel = 4;
  MySystemDialog sheet(*app, nullptr, std::make_unique<RecordingDevice>());
  // Building the sheet is enough to clear both fields. No command has to run.
  EXPECT_EQ(g_PendingBackupRequest.bValid, 0);
  EXPECT_EQ(g_PendingBackupRequest.byChannel, 0);
}

TEST_F(SheetCommands, PppoeWithoutDynamicDnsStopsApplyWithTheSheetOpen) {
  auto device = std::make_unique<RecordingDevice>();
  RecordingDevice& seen = *device;
  // With IpType 1 and no dynamic DNS set up, APPLY stops at message box 4101 before any send, and
  // the sheet stays open.
  SectionSet(*app).setNumber(FieldId::IpType, 1);
  MySystemDialog sheet(*app, nullptr, std::move(device));
  sheet.OnClickApply();
  EXPECT_EQ(seen.events, std::vector<std::string>{"box 4101"});
  EXPECT_NE(sheet.window(), nullptr);
}

TEST_F(SheetCommands, TheSheetButtonsLockAndUnlock) {
  MySystemDialog sheet(*app, nullptr, std::make_unique<RecordingDevice>());
  // The lock and unlock calls each return 1. The three buttons are found by their ids, which are
  // stored as object names.
  EXPECT_EQ(sheet.DisableSheetButtons(), 1);
  for (int id : {8000, 8001, 8002})
    EXPECT_FALSE(sheet.window()->findChild<QPushButton*>(QString::number(id))->isEnabled()) << id;
  EXPECT_EQ(sheet.EnableSheetButtons(), 1);
  for (int id : {8000, 8001, 8002})
    EXPECT_TRUE(sheet.window()->findChild<QPushButton*>(QString::number(id))->isEnabled()) << id;
}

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
  // Each row gives the server the section held, the page's record and the expected result. For
  // example, "no server" sets noServer to 1, which writes an empty server and sends section 8.
  // With no page shown (a null record), the snapshot's value stays and nothing is sent.
  constexpr Case kCases[] = {
      {"unchanged", "time.example", true, 0, "time.example", "time.example", false},
      {"a longer name", "time.example", true, 0, "time.example.test", "time.example.test", true},
      {"a name where there was none", "", true, 0, "time.example", "time.example", true},
      {"a shorter name", "time.example.test", true, 0, "time.example", "time.example", true},
      {"no server", "time.example", true, 1, "time.example", "", true},
      {"no page: the snapshot holds", "time.example", false, 0, "other.example", "time.example", false},
  };
  for (const auto& c : kCases) {
    SectionSet sections(*app);
    sections.setText(FieldId::SntpServer, c.stored);
    // The snapshot holds what the pages read from the sections, which is the baseline the notice
    // compares the record against.
    ConfigSnapshot snapshot = LoadPagesFromConfig(sections, *app);
    SntpRecord record;
    // Mode and zone are copied from the snapshot, so the server and noServer are the only values
    // that can differ from it.
    record.mode = snapshot.sntpMode;
    record.zoneIndex = snapshot.zoneIndex;
    record.noServer = c.noServer;
    record.server = c.server;
    RecordingDevice device;
    SyncSntpSection(c.shown ? &record : nullptr, snapshot, sections, device);
    EXPECT_EQ(sections.text(FieldId::SntpServer), c.want) << c.name;
    EXPECT_EQ(device.events, c.sent ? std::vector<std::string>{"send 8"} : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(SheetCommands, TheTimeServerNoticeWritesModeAndZone) {
  SectionSet sections(*app);
  ConfigSnapshot snapshot = LoadPagesFromConfig(sections, *app);
  SntpRecord record;
  record.mode = 1;
  record.zoneIndex = 30;
  record.noServer = 1;
  RecordingDevice device;
  SyncSntpSection(&record, snapshot, sections, device);
  // The record's mode and zone are written to the section, and the zone is also written to the
  // snapshot, so a later notice compares against the new values.
  EXPECT_EQ(sections.number(FieldId::SntpCorrectionMode), 1);
  EXPECT_EQ(sections.number(FieldId::SntpZoneIndex), 30);
  EXPECT_EQ(snapshot.zoneIndex, 30);
  EXPECT_EQ(device.events, std::vector<std::string>{"send 8"});
}

// Presses Ctrl+Tab (Ctrl+Shift+Tab when `back`) on the sheet's tree.
void PressCtrlTab(QWidget* target, bool back) {
  // Qt reports Shift+Tab as Key_Backtab, which is why the backward press pairs that key with Ctrl
  // and Shift.
  QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
  QCoreApplication::sendEvent(target, &press);
}

TEST_F(SheetCommands, CtrlTabWalksTheTreeAndOpensCollapsedGroups) {
  setDevice("K41R", "1046");
  MySystemDialog sheet(*app, nullptr, std::make_unique<RecordingDevice>());
  auto* tree = sheet.window()->findChild<QTreeWidget*>("32494");
  // The search is recursive, so items inside the Network group are found even while the group is
  // collapsed.
  auto item = [&](const QString& text) { return tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0); };
  struct Step {
    const char* from;
    bool back;
    const char* to;
  };
  // Forward from Network goes to its first child, DDNS. Backward from DVR goes to FTP, the last
  // child of the collapsed Network group.
  constexpr Step kSteps[] = {
      {"File Path", false, "Network"}, {"Network", true, "File Path"}, {"DVR", true, "FTP"}, {"Network", false, "DDNS"}};
  for (const auto& step : kSteps) {
    // The group is collapsed before every step, so each step starts from the same tree.
    item("Network")->setExpanded(false);
    tree->setCurrentItem(item(step.from));
    PressCtrlTab(tree, step.back);
    EXPECT_EQ(tree->currentItem()->text(0), step.to) << step.from;
  }
  // The step into the collapsed group opened it.
  EXPECT_TRUE(item("Network")->isExpanded());
  // The last step left DDNS as the current item, and the sheet reports page 1 as active, showing
  // that the page follows the tree.
  EXPECT_EQ(sheet.activePage(), 1);
}

TEST_F(SheetCommands, TheTimeServerNoticeReachesTheSheetThroughItsWindow) {
  auto device = std::make_unique<RecordingDevice>();
  RecordingDevice& seen = *device;
  SectionSet sections(*app);
  MySystemDialog sheet(*app, nullptr, std::move(device));
  // The section moved away from what the sheet read; the notice writes the sheet's values back.
  sections.setNumber(FieldId::SntpCorrectionMode, 1);
  auto* window = dynamic_cast<SheetWindow*>(sheet.window());
  ASSERT_NE(window, nullptr);
  // The message is posted, not sent, so the sheet handles it only once the event loop runs. This
  // is why the test waits on the recorded events.
  tavix::platform::postMessage(window->handle(), WM_SNTP_CHANGED, 0, 0);
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return !seen.events.empty(); }));
  EXPECT_EQ(seen.events, std::vector<std::string>{"send 8"});
  EXPECT_EQ(sections.number(FieldId::SntpCorrectionMode), 0);
}

}  // namespace
