// A sheet opened over sections whose every byte is set, every page and row editor visited and left
// as it came, then applied, sends nothing but what an untouched sheet always sends: the network
// sender's "IP" on recorders from "3000" (as fetched) and "/SetRecordSetting.cgi" with its change
// flags 0.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <sstream>

#include "app/kernel_object.h"
#include "net/device_model.h"
#include "sysdlg/sheet/full_byte_sections.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::test::ByteFill;
using tavix::test::FullByteDevice;
using tavix::testsupport::Devsim;
using tavix::testsupport::DevsimRequest;

namespace {

// A row editor: its page, the list it edits, the button that opens it and, for an editor inside
// the page, the page's OK (0: a dialog with its own OK).
struct RowEditor {
  PageNumber page;
  int list;
  int edit;
  int pageOk;
};
constexpr RowEditor kRowEditors[] = {{PageNumber::Device, 1404, 1119, 0},
                                     {PageNumber::Detection, 1413, 1068, 0},
                                     {PageNumber::Camera, 1425, 1068, 0},
                                     {PageNumber::Mail, 1267, 1119, 0},
                                     {PageNumber::Account, 1284, 1287, 1288}};

// What a sheet may read while it is open.
const std::set<std::string> kReads = {"/Login.cgi",      "/Getdeviceinfo.cgi",    "/GetSysCfg.cgi",
                                      "/GetDvrDate.cgi", "/GetRecordSetting.cgi", "/GetDvrHDD.cgi",
                                      "/GetVersion.cgi", "/GetColor.cgi",         "/Getvideo.cgi"};

constexpr const char* kRecordChangeFlags[] = {"CHMANUALREC", "CHEVENTREC",   "CHTIMERREC",   "CHOV",        "CHQT",
                                              "CHRECMODE",   "CHMOTIONRATE", "CHMANUALRATE", "CHTIMERRATE"};

std::string Differences(const std::string& sent, const std::string& fetched) {
  std::ostringstream out;
  if (sent.size() != fetched.size()) out << "size " << sent.size() << " for " << fetched.size() << "; ";
  for (std::size_t i = 0; i < std::min(sent.size(), fetched.size()); ++i)
    if (sent[i] != fetched[i])
      out << "byte " << i << ": " << (static_cast<unsigned>(sent[i]) & 0xFF) << " for " << (static_cast<unsigned>(fetched[i]) & 0xFF)
          << "; ";
  return out.str();
}

// This program's own settings the pages show, set to values their controls cannot show as they are.
struct LocalSettings {
  std::string recordFolder = "/rec/\xE9t\xE9", snapshotFolder = "/snap/\xFF", sound = "/s\xC3/bell.wav",
              backupFolder = "/bk/\xE9";
  DWORD dynamicDownload = 7, writeCd = 7;
  BYTE alarmRecord = 9, autoSwitch = 9, turboStep = 200;
  WORD searchListMax = 5000;

  void put(KernelObject& app) const {
    app.CSettingINI.m_strRecordPath.set(recordFolder);
    app.CSettingINI.m_strSnapshotPath.set(snapshotFolder);
    app.CSettingINI.m_strTriggerWavPath.set(sound);
    app.CSettingINI.m_strNetworkFileDirectory.set(backupFolder);
    app.CSettingINI.m_dwDynamicDownloadOption = dynamicDownload;
    app.CSettingINI.m_dwWriteCDOption = writeCd;
    app.CSettingINI.m_bAlarmTriggerRecord = alarmRecord;
    app.CSettingINI.m_bAlarmAutoSwitchVideo = autoSwitch;
    app.CSettingINI.m_wSearchListMaxNumber = searchListMax;
    app.b_TurboRepeatStep = turboStep;
  }
  static LocalSettings Of(const KernelObject& app) {
    return {app.CSettingINI.m_strRecordPath.get(),
            app.CSettingINI.m_strSnapshotPath.get(),
            app.CSettingINI.m_strTriggerWavPath.get(),
            app.CSettingINI.m_strNetworkFileDirectory.get(),
            app.CSettingINI.m_dwDynamicDownloadOption.load(),
            app.CSettingINI.m_dwWriteCDOption.load(),
            app.CSettingINI.m_bAlarmTriggerRecord.load(),
            app.CSettingINI.m_bAlarmAutoSwitchVideo.load(),
            app.b_TurboRepeatStep,
            app.CSettingINI.m_wSearchListMaxNumber.load()};
  }
  // The names of the settings that differ from `other`.
  std::string changedFrom(const LocalSettings& other) const {
    std::string changed;
    auto note = [&changed](bool same, const char* name) {
      if (!same) changed += std::string(name) + " ";
    };
    note(recordFolder == other.recordFolder, "record folder");
    note(snapshotFolder == other.snapshotFolder, "snapshot folder");
    note(sound == other.sound, "alarm sound");
    note(backupFolder == other.backupFolder, "backup folder");
    note(dynamicDownload == other.dynamicDownload, "dynamic download");
    note(writeCd == other.writeCd, "copy to CD");
    note(alarmRecord == other.alarmRecord, "alarm record");
    note(autoSwitch == other.autoSwitch, "auto switch");
    note(turboStep == other.turboStep, "turbo step");
    note(searchListMax == other.searchListMax, "search list maximum");
    return changed;
  }
};

class UntouchedSheet : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // Opens the sheet over the device with full sections; false when the login or the load failed.
  bool openFull(const Devsim& devsim) {
    if (!open(devsim)) return false;
    opened_ = devsim.requests().size();
    return true;
  }

  void visitEveryPage() const {
    QTreeWidget* tree = sheet->window()->findChild<QTreeWidget*>("32494");
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
    for (QTreeWidgetItem* item : items) tree->setCurrentItem(item);
  }

  // Every row of every row editor the sheet has, opened and confirmed without a change; how many.
  int confirmEveryRowEditor() {
    int confirmed = 0;
    for (const RowEditor& editor : kRowEditors) {
      auto* list = on<QTreeWidget>(editor.page, editor.list);
      if (!list) continue;
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        pick(list, row);
        stayedOpen = false;
        answer([](QDialog&) {});
        on<QPushButton>(editor.page, editor.edit)->click();
        if (editor.pageOk) on<QPushButton>(editor.page, editor.pageOk)->click();
        EXPECT_FALSE(stayedOpen) << tavix::sysdlg::RowOf(editor.page).caption << " row " << row;
        ++confirmed;
      }
    }
    return confirmed;
  }

  // Applies, then checks every request since the sheet opened.
  void applyAndExpectNothingChanged(const Devsim& devsim, const FullByteDevice& device, ByteFill fill) {
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr);
    EXPECT_TRUE(boxTexts().empty()) << (boxTexts().empty() ? "" : boxTexts().front().toStdString());
    const bool ipSent = tavix::test::IsFullByteRecorder(device) && CompareVersion("3000", device.firmware) != 2;
    const auto requests = devsim.requests();
    for (std::size_t i = opened_; i < requests.size(); ++i) {
      const DevsimRequest& r = requests[i];
      if (kReads.count(r.path)) continue;
      if (r.path == "/SetRecordSetting.cgi") {
        for (const char* flag : kRecordChangeFlags) EXPECT_EQ(r.param(flag), "0") << flag;
        continue;
      }
      if (r.path == "/SetSysCfg.cgi") {
        const std::string option = r.param("Option").value_or("");
        if (option == "IP" && ipSent) {
          EXPECT_EQ(Differences(r.body, tavix::test::FullByteImage("IP", fill)), "") << "IP";
          continue;
        }
        ADD_FAILURE() << "sent " << option << ": " << Differences(r.body, tavix::test::FullByteImage(option, fill));
        continue;
      }
      ADD_FAILURE() << "sent " << r.target;
    }
  }

  void runEveryDevice(ByteFill fill, bool visit) {
    for (const FullByteDevice& device : tavix::test::FullByteDevices()) {
      SCOPED_TRACE(device.model + " " + device.firmware + (fill == ByteFill::High ? " high bytes" : " letters"));
      QTemporaryDir folder;
      auto args = tavix::test::FullByteArgs(device, fill, folder.path().toStdString());
      args.push_back("--log-secrets");
      Devsim devsim(args);
      clearBoxes();
      const LocalSettings local;
      local.put(*app);
      ASSERT_TRUE(openFull(devsim));
      if (visit) {
        visitEveryPage();
        // Every family lists four alarm addresses and five accounts; a recorder's Device, Detection
        // and Camera pages add a row per channel.
        EXPECT_GE(confirmEveryRowEditor(), tavix::test::IsFullByteRecorder(device) ? 12 : 9);
      }
      applyAndExpectNothingChanged(devsim, device, fill);
      EXPECT_EQ(LocalSettings::Of(*app).changedFrom(local), "");
    }
  }

  std::size_t opened_ = 0;
};

TEST_F(UntouchedSheet, EveryPageAndRowEditorOverPrintableBytesSendsNothingChanged) { runEveryDevice(ByteFill::Letters, true); }

TEST_F(UntouchedSheet, EveryPageAndRowEditorOverBytesThatAreNotUtf8SendsNothingChanged) {
  runEveryDevice(ByteFill::High, true);
}

TEST_F(UntouchedSheet, PagesLeftUnopenedSendNothingChanged) {
  runEveryDevice(ByteFill::Letters, false);
  runEveryDevice(ByteFill::High, false);
}

}  // namespace
