/*
 * Checks that changing one field through the sheet sends back every other byte of its section as
 * fetched. For each device at firmware 1058, 1010 or 1007, the simulator serves letter-filled
 * sections with no zero byte. Each section then gets one change through the first kChanges entry
 * that applies, and the sheet's button 8001 is clicked. Each changed section's uploaded body is
 * compared byte by byte with FullByteImage. Only the changed field's bytes may differ, plus, in
 * SMTP, the last byte of each mail text, where the loader writes its terminator.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/session_globals.h"
#include "net/sys_cfg_sections.h"
#include "sections/field_table.h"
#include "support_qt/type_keys.h"
#include "sysdlg/controls/address_typing.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/sheet/full_byte_sections.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;
using tavix::sysdlg::PageNumber;
using tavix::test::ByteFill;
using tavix::testsupport::Devsim;

namespace {

// One field changed through its page: the page, its control, the change as the user makes it, and
// the field it lands in.
struct OneChange {
  // Sheet item selected to reach the page.
  const char* caption;
  PageNumber page;
  int control;
  std::function<void(QWidget*)> change;
  // Field whose bytes the change may alter.
  ts::FieldId field;
};

// Puts the cursor at the end and presses Backspace, so a text that fills its field gets one
// character shorter.
void DeleteLast(QWidget* control) {
  auto* edit = static_cast<QLineEdit*>(control);
  edit->setFocus();
  edit->end(false);
  tavix::test::PressKey(edit, Qt::Key_Backspace);
}
void ClickControl(QWidget* control) { static_cast<QAbstractButton*>(control)->click(); }
// setCurrentIndex does not emit activated, so the signal is sent by hand as a user's pick would
// send it.
std::function<void(QWidget*)> Pick(int index) {
  return [index](QWidget* control) {
    auto* list = static_cast<QComboBox*>(control);
    list->setCurrentIndex(index);
    emit list->activated(index);
  };
}
std::function<void(QWidget*)> Retype(const char* text) {
  return [text](QWidget* control) { tavix::test::RetypeKeys(static_cast<QLineEdit*>(control), text); };
}

// Order matters: only the first entry that applies to a section is used, because later entries for
// the same section are skipped.
const OneChange kChanges[] = {
    {"DDNS", PageNumber::Ddns, 1251,
     [](QWidget* c) { tavix::test::TypeAddress(static_cast<tavix::sysdlg::Ipv4Edit*>(c), "10.1.2.3"); }, DnsServer},
    {"DDNS", PageNumber::Ddns, 1381, ClickControl, SmtpDdnsEnable},
    {"FTP", PageNumber::Ftp, 1042, Retype("2121"), FtpPort},
    {"Account", PageNumber::Account, 1040, Retype("3"), SecureMaxUsers},
    {"Alarm", PageNumber::Alarm, 1294, Pick(1), AlarmDuration},
    {"Server Time Config", PageNumber::Sntp, 1450, ClickControl, SntpCorrectionMode},
    {"General", PageNumber::General, 1474, DeleteLast, SystemTitle},
    {"General", PageNumber::General, 1475, DeleteLast, Rs485Channel1Name},
    {"Peripheral", PageNumber::Peripheral, 1301, Pick(0), PeriBaudRate},
    {"Network", PageNumber::Network, 1043, DeleteLast, PppoeUser},
};

// The bytes of a field in its section.
std::set<std::size_t> FieldBytes(ts::FieldId id, const ts::SectionDevice& device) {
  // The half-open range from offset to offset + width. A field unknown on this device gives an
  // empty set.
  std::set<std::size_t> bytes;
  if (const ts::FieldDescriptor* f = ts::FindField(id, device))
    for (std::size_t i = 0; i < f->width; ++i) bytes.insert(f->offset + i);
  return bytes;
}

class OneFieldChange : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // Resets globals the sheet may leave set, so later tests start without them.
  void TearDown() override {
    g_fPendingServer = 0;
    g_fPendingWebPort = 0;
  }
};

// Over sections whose every byte is set, one field of each section changed through its page: every
// other byte of the section goes back as it was fetched (the loader ends the four mail texts).
TEST_F(OneFieldChange, OnlyTheChangedFieldOfASectionDiffersFromWhatWasFetched) {
  for (const tavix::test::FullByteDevice& device : tavix::test::FullByteDevices()) {
    // This picks 5 devices: K41R and K45R at 1058, K47R at 1010, and P20T and H61N at 1007.
    if (device.firmware != "1058" && device.firmware != "1010" && device.firmware != "1007") continue;
    SCOPED_TRACE(device.model + " " + device.firmware);
    QTemporaryDir folder;
    std::vector<std::string> args = tavix::test::FullByteArgs(device, ByteFill::Letters, folder.path().toStdString());
    args.push_back("--log-secrets");
    Devsim devsim(args);
    ASSERT_TRUE(open(devsim));
    // Message boxes from opening are discarded, so the check after applying sees only its own.
    clearBoxes();
    const tavix::sysdlg::SectionSet sections(*app);
    std::set<ts::SectionId> changed;
    std::vector<ts::FieldId> fields;
    for (const OneChange& c : kChanges) {
      const ts::FieldDescriptor* field = ts::FindField(c.field, sections.device());
      // Skips fields the device lacks, sections already changed, and pages that cannot be
      // selected.
      if (!field || changed.count(field->section) || !select(c.caption)) continue;
      QWidget* control = on(c.page, c.control);
      // Skips controls that are hidden on their page or disabled.
      if (!control || !control->isVisibleTo(sheet->page(c.page)) || !control->isEnabled()) continue;
      c.change(control);
      changed.insert(field->section);
      fields.push_back(c.field);
    }
    // At least three sections must receive a change, or the test proves little.
    EXPECT_GE(changed.size(), 3u);
    button(8001)->click();
    EXPECT_TRUE(boxTexts().empty()) << boxTexts().front().toStdString();
    for (ts::FieldId id : fields) {
      const ts::FieldDescriptor* field = ts::FindField(id, sections.device());
      // The section's name is used both to read what was sent and to rebuild what was fetched.
      const std::string name(SysCfgOptionTable[static_cast<std::size_t>(field->section)].name);
      std::set<std::size_t> allowed = FieldBytes(id, sections.device());
      // For example, a mail text at offset 8 and width 64 may also differ at byte 71, where its
      // terminator lands.
      if (field->section == ts::SectionId::Smtp)
        for (ts::FieldId text : {SmtpMailServer, SmtpMailFrom, SmtpMailUser, SmtpMailPassword})
          if (const ts::FieldDescriptor* f = ts::FindField(text, sections.device()))
            allowed.insert(f->offset + f->width - 1u);
      const std::string sent = Body(devsim, name);
      const std::string fetched = tavix::test::FullByteImage(name, ByteFill::Letters);
      // A size mismatch ends this device's check, because the byte loop would otherwise read past
      // the shorter body.
      ASSERT_EQ(sent.size(), fetched.size()) << name;
      bool fieldChanged = false;
      for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i] == fetched[i]) continue;
        // Only a difference inside the field itself counts as the change, not a mail terminator
        // elsewhere in SMTP.
        if (allowed.count(i) && i >= field->offset && i < field->offset + field->width) fieldChanged = true;
        EXPECT_TRUE(allowed.count(i)) << name << " byte " << i << " changed with field at " << field->offset;
      }
      // The change must actually reach at least one byte of its field.
      EXPECT_TRUE(fieldChanged) << name << " field at " << field->offset;
    }
  }
}

}  // namespace
