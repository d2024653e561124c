/*
 * Checks two local steps of applying the sheet. ApplyLocalSteps makes each page record write its
 * settings back and creates the record and snapshot folders. The peripheral rebuild functions
 * refill a CPtzSlaveList from values set by index in a SectionSet, and keep or move the current
 * selection. Settings come from a ScopedKernelObject, and paths point into a temp folder that is
 * removed afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "ptz/ptz_slave_list.h"
#include "sections/field_descriptor.h"
#include "sysdlg/pages/general/peripheral_rebuild.h"
#include "sysdlg/sheet/apply_local_steps.h"
#include "sysdlg/sheet/section_set.h"

using namespace tavix::sysdlg;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;
using tavix::sections::FieldId;

namespace {

// A record that keeps one switch of the settings: it starts from the settings and writes back
// what it holds.
struct SwitchRecord : PageRecord {
  // Reads the switch when built and writes that value back on apply, so a record nobody edits
  // leaves the setting as it was.
  explicit SwitchRecord(const KernelObject& app) : autoSwitch(app.CSettingINI.m_bAlarmAutoSwitchVideo) {}
  void applyLocalSettings(KernelObject& app) const override { app.CSettingINI.m_bAlarmAutoSwitchVideo = autoSwitch; }
  BYTE autoSwitch;
};

class TempFolder {
 public:
  // mkdtemp fills in the trailing XXXXXX of the writable buffer in place. On failure path stays
  // empty, which the test asserts against.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sheet-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    // Errors are ignored, so teardown does not fail on an empty path or a folder already gone.
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

// Every slot gets a plain PageRecord, so no slot is null; tests then swap in the records they
// check.
std::array<std::unique_ptr<PageRecord>, kPageCount> BaseRecords() {
  std::array<std::unique_ptr<PageRecord>, kPageCount> records;
  for (auto& record : records) record = std::make_unique<PageRecord>();
  return records;
}

TEST(ApplyLocalSteps, RecordsWriteTheirSettingsAndTheFoldersAreMade) {
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  tavix::test::ScopedKernelObject app;
  // One path ends in a slash and the other does not; both folders must be made.
  app.settings().m_strRecordPath.set((folder.path / "records").string() + "/");
  app.settings().m_strSnapshotPath.set((folder.path / "snapshots").string());
  app.settings().m_bAlarmAutoSwitchVideo = 1;
  auto records = BaseRecords();
  auto untouched = std::make_unique<SwitchRecord>(*app);
  auto edited = std::make_unique<SwitchRecord>(*app);
  edited->autoSwitch = 0;

  records[IndexOf(PageNumber::Alarm)] = std::move(untouched);
  SectionSet sections(*app);
  ApplyLocalSteps(*app, records, {}, sections);
  // A page nobody loaded gives back what it read.
  EXPECT_EQ(app.settings().m_bAlarmAutoSwitchVideo, 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path / "records"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path / "snapshots"));

  // The same SectionSet is reused. Only the record in the Alarm slot changes, and its 0 now
  // reaches the settings.
  records[IndexOf(PageNumber::Alarm)] = std::move(edited);
  ApplyLocalSteps(*app, records, {}, sections);
  EXPECT_EQ(app.settings().m_bAlarmAutoSwitchVideo, 0);
}

TEST(PeripheralRebuild, ThePeripheralSectionGivesTwoKind2Entries) {
  for (BYTE selected : {BYTE{1}, BYTE{2}}) {
    tavix::test::ScopedKernelObject app;
    app->str_ProductID.set("K47R");
    app->str_FWVersion.set("1010");
    SectionSet sections(*app);
    ASSERT_TRUE(sections.setNumber(FieldId::PeriModel, 5, 0));
    ASSERT_TRUE(sections.setNumber(FieldId::PeriModel, 25, 1));
    ASSERT_TRUE(sections.setNumber(FieldId::PeriBaudRate, 2, 0));  // 9600
    ASSERT_TRUE(sections.setNumber(FieldId::PeriBaudRate, 3, 1));  // 19200
    ASSERT_TRUE(sections.setNumber(FieldId::PeriBusId, 3, 0));
    ASSERT_TRUE(sections.setNumber(FieldId::PeriBusId, 7, 1));
    CPtzSlaveList list;
    // The entry added beforehand is dropped: after the rebuild only the two peripheral rows
    // remain.
    list.Add(0, 1, 11, SLAVE_KIND4);
    RebuildFromPeripheralSection(list, sections, selected);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Entry(0).baudRate, 9600u);
    EXPECT_EQ(list.Entry(0).deviceType, 5);
    EXPECT_EQ(list.Entry(1).busNumber, 7);
    EXPECT_EQ(list.Entry(1).deviceType, 25);
    // selected counts rows from 1: 1 makes row 0 current with bus id 3, and 2 makes row 1 current
    // with bus id 7.
    EXPECT_EQ(list.GetCurrentNumber(), selected == 1 ? 3 : 7);
  }
}

// A recorder's 16 bus rows as the Device page writes them: channel 0 a Pelco PTZ, channel 1 another
// PTZ, the others no device.
void FillBus(SectionSet& sections) {
  // Each channel gets bus id c + 1 and 9600 baud. Device and protocol values are set only on the
  // channels listed below.
  for (int c = 0; c < 16; ++c) {
    sections.setNumber(FieldId::Rs485BusId, c + 1, c);
    sections.setNumber(FieldId::Rs485BaudRate, 9600, c);
  }
  sections.setNumber(FieldId::Rs485Device, 1, 0);
  sections.setNumber(FieldId::Rs485Protocol, 1, 0);
  sections.setNumber(FieldId::Rs485Device, 1, 1);
  sections.setNumber(FieldId::Rs485Protocol, 1, 2);
}

TEST(PeripheralRebuild, BusDevicesGiveTypedEntriesAndKeepTheSelection) {
  struct Case {
    const char* name;
    bool multiChannel;
    WORD currentKind;
    BYTE currentOrdinal;
    BYTE wantCount;
    BYTE wantCurrentType;
    bool wantPtzOff;
  };
  constexpr Case kCases[] = {
      {"multi-channel keeps its position", true, SLAVE_KIND2, 2, 17, 11, false},
      {"a PTZ channel stays current", false, SLAVE_KIND4, 1, 17, 11, false},
      {"a channel without PTZ hands over to the recorder", false, SLAVE_KIND4, 2, 17, 0x13, true},
      {"the recorder stays current", false, SLAVE_KIND2, 0, 17, 0x13, false},
  };
  for (const auto& c : kCases) {
    tavix::test::ScopedKernelObject app;
    app->str_ProductID.set("K41R");
    app->str_FWVersion.set("1046");
    SectionSet sections(*app);
    FillBus(sections);
    CPtzSlaveList list;
    // The list starts with the recorder's own entry, type 0x13, followed by three bus entries of
    // type 11 with the case's kind.
    list.Add(0, 0, 0x13, SLAVE_KIND2);
    for (int i = 0; i < 3; ++i) list.Add(9600, static_cast<BYTE>(i + 1), 11, c.multiChannel ? SLAVE_KIND2 : SLAVE_KIND4);
    list.MakeCurrent(c.currentKind, c.currentOrdinal);
    // The rebuild returns true only in the case where the current channel has no PTZ and the
    // selection passes to the recorder's entry.
    EXPECT_EQ(RebuildFromBusDevices(list, sections, c.multiChannel), c.wantPtzOff) << c.name;
    // 17 entries: the recorder's own plus one for each of the 16 bus channels, whatever the list
    // held before.
    EXPECT_EQ(list.Count(), c.wantCount) << c.name;
    EXPECT_EQ(list.GetCurrentType(), c.wantCurrentType) << c.name;
    const WORD kind = c.multiChannel ? SLAVE_KIND2 : SLAVE_KIND4;
    constexpr int first = 1;  // after the recorder's own entry
    // The bus entries follow the section rows: channel 0 gives type 18, channel 1 type 11 and
    // channel 2 type 0, each with the case's kind.
    EXPECT_EQ(list.Entry(first).deviceType, 18) << c.name;
    EXPECT_EQ(list.Entry(first + 1).deviceType, 11) << c.name;
    EXPECT_EQ(list.Entry(first + 2).deviceType, 0) << c.name;
    EXPECT_TRUE(list.Entry(first).flags & kind) << c.name;
  }
}

}  // namespace
