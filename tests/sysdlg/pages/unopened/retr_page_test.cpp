/*
 * Tests the R.E.T.R. trigger page on its own, outside any sheet. The fixture builds a RetrRecord
 * from the app settings and binds a CAlarmTriggerPage to it. load() fills the controls, so open()
 * must run before any control is read. The tests drive edits and radios the way their handlers
 * expect and check both the widgets and the record fields they write.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/pages/unopened/retr_page.h"

using namespace tavix::sysdlg;

namespace {

class RetrPageTest : public tavix::test::PageContextFixture {
 protected:
  // Makes a fresh record and page each time. Settings must be set on app before this call, because
  // the record reads them here.
  void open() {
    record = std::make_unique<RetrRecord>(*app);
    page = std::make_unique<CAlarmTriggerPage>(*record, context, nullptr);
    page->load();
  }
  QRadioButton* radio(int id) const { return page->control<QRadioButton>(id); }
  QLineEdit* edit(int id) const { return page->control<QLineEdit>(id); }
  // setText alone does not emit textEdited in Qt, so the signal is emitted by hand to run the
  // page's clamping handler.
  void type(int id, const QString& text) {
    edit(id)->setText(text);
    emit edit(id)->textEdited(text);
  }

  std::unique_ptr<RetrRecord> record;
  std::unique_ptr<CAlarmTriggerPage> page;
};

struct TypedCase {
  int id;
  const char* typed;
  const char* shown;
  int value;
};

// Each typed text keeps only its digits and is clamped to 23 for the hour edit 1040 or 59 for the
// minute edit 1041. For example "3a5" gives 35, which clamps to 23. "08" is shown as "8". An empty
// or digit-free entry shows the maximum.
TEST_F(RetrPageTest, TypedTimesKeepTheirDigitsAndClamp) {
  open();
  const TypedCase cases[] = {{1040, "25", "23", 23}, {1041, "75", "59", 59}, {1040, "3a5", "23", 23},
                             {1040, "7", "7", 7},     {1041, "x", "59", 59},  {1041, "", "59", 59},
                             {1041, "08", "8", 8}};
  for (const TypedCase& c : cases) {
    type(c.id, c.typed);
    EXPECT_EQ(edit(c.id)->text(), c.shown) << c.typed;
    EXPECT_EQ(c.id == 1040 ? record->m_nHour : record->m_nMinute, c.value) << c.typed;
  }
}

TEST_F(RetrPageTest, RemoteRecordStartsFromTheLocalFlagAndFollowsTheRadios) {
  // Set before open() because the record takes its initial remote-record flag from the local
  // settings.
  app->CSettingINI.m_bRetrAlarmRecord = 1;
  open();
  EXPECT_TRUE(radio(1348)->isChecked());
  EXPECT_FALSE(radio(1349)->isChecked());
  radio(1349)->click();
  EXPECT_EQ(record->m_bRemoteRecord, 0);
  EXPECT_FALSE(radio(1348)->isChecked());
  radio(1348)->click();
  EXPECT_EQ(record->m_bRemoteRecord, 1);
  EXPECT_TRUE(radio(1348)->isChecked());
  EXPECT_FALSE(radio(1349)->isChecked());
  // Nothing writes the flag back.
  app->CSettingINI.m_bRetrAlarmRecord = 0;
  // applyLocalSettings leaves the flag at 0 even though the radios set m_bRemoteRecord to 1.
  record->applyLocalSettings(*app);
  EXPECT_EQ(app->CSettingINI.m_bRetrAlarmRecord.load(), 0);
}

TEST_F(RetrPageTest, TheCheckAddressShowsOnlyWhenSet) {
  open();
  // The record built from app alone shows no check address; a non-zero m_dwCheckIp is shown in
  // dotted form.
  EXPECT_EQ(edit(1055)->text(), "");
  auto shown = std::make_unique<RetrRecord>(*app);
  shown->m_dwCheckIp = 0xC0A80001;
  CAlarmTriggerPage other(*shown, context, nullptr);
  other.load();
  EXPECT_EQ(other.control<QLineEdit>(1055)->text(), "192.168.0.1");
}

struct RadioCase {
  int resolution;  // the record's value before the click
  int onOff;
  int clicked;
  bool vga, qvga, on, off;
};

// The VGA/QVGA pair and the on/off pair are tied together. Clicking on or off keeps the resolution
// radios as the record had them, and resolution 7 checks neither. Clicking QVGA with onOff 0 also
// checks off, while VGA keeps on checked.
TEST_F(RetrPageTest, HiddenResolutionAndOnOffRadiosSetEachOther) {
  const RadioCase cases[] = {
      {0, 1, 1346, true, false, true, false},   {1, 1, 1346, false, true, true, false},
      {7, 1, 1346, false, false, true, false},  {0, 0, 1347, true, false, false, true},
      {1, 0, 1347, false, true, false, true},   {7, 0, 1347, false, false, false, true},
      {0, 1, 1343, true, false, true, false},   {0, 0, 1344, false, true, false, true},
      {1, 1, 1344, false, true, true, false},
  };
  for (const RadioCase& c : cases) {
    // Each case reopens the page, so no radio state carries over from the previous case.
    open();
    // Set after load(), so the click handler reads these values rather than what the radios showed
    // on load.
    record->m_nResolution = c.resolution;
    record->m_nOnOff = c.onOff;
    for (int id : {1343, 1344, 1346, 1347}) {
      EXPECT_TRUE(radio(id)->isHidden()) << id;
      EXPECT_FALSE(radio(id)->isEnabled()) << id;
      // Qt ignores click() on a disabled button, so each radio is enabled before the test clicks
      // it.
      radio(id)->setEnabled(true);  // driven as the handler would be
    }
    radio(c.clicked)->click();
    EXPECT_EQ(radio(1343)->isChecked(), c.vga) << c.clicked << " from " << c.resolution << "/" << c.onOff;
    EXPECT_EQ(radio(1344)->isChecked(), c.qvga) << c.clicked << " from " << c.resolution << "/" << c.onOff;
    EXPECT_EQ(radio(1346)->isChecked(), c.on) << c.clicked << " from " << c.resolution << "/" << c.onOff;
    EXPECT_EQ(radio(1347)->isChecked(), c.off) << c.clicked << " from " << c.resolution << "/" << c.onOff;
  }
}

TEST_F(RetrPageTest, HiddenQualityRadiosCheckOnlyTheClickedOne) {
  open();
  // The quality radios start disabled like the others, so they are enabled before clicking.
  for (int id : {1340, 1341, 1342}) radio(id)->setEnabled(true);
  radio(1341)->click();
  EXPECT_EQ(record->m_nQuality, 1);
  radio(1342)->click();
  EXPECT_EQ(record->m_nQuality, 2);
  EXPECT_FALSE(radio(1341)->isChecked());
  EXPECT_TRUE(radio(1342)->isChecked());
  EXPECT_TRUE(page->control<QComboBox>(1195)->isHidden());
  EXPECT_EQ(page->control<QComboBox>(1351)->count(), 9);
}

}  // namespace
