#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/sys_cfg_sections.h"
#include "sections/field_table.h"
#include "sections/mail_from.h"
#include "sections/section_fields.h"
#include "support_qt/type_keys.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/typed_families.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;
using tavix::sysdlg::PageNumber;
using tavix::test::PressKey;
using tavix::test::TypeKeys;
using tavix::testsupport::Devsim;

namespace {

constexpr int kTextsStaticIp = 1252;

// Latin-1 bytes: "Büro-ä..." as an older device keeps them, one byte a letter.
std::string Latin1Text(std::size_t size) {
  const std::string pattern = "B\xFCro-\xE4" "8x";
  std::string text;
  while (text.size() < size) text += pattern[text.size() % pattern.size()];
  return text;
}

std::string SectionName(ts::SectionId id) { return std::string(SysCfgOptionTable[static_cast<std::size_t>(id)].name); }

class TypedDeviceTexts : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  bool shown(PageNumber page, QWidget* control) const { return control && control->isVisibleTo(sheet->page(page)); }

  // A simulator of the family whose every text field holds Latin-1 letters up to its limit.
  std::vector<std::string> latin1Device(const tavix::test::TypedFamily& family) {
    Devsim plain(family.args);
    EXPECT_TRUE(open(plain));
    const tavix::sysdlg::SectionSet sections(*app);
    const ts::SectionDevice& device = sections.device();
    std::map<ts::SectionId, std::vector<BYTE>> images;
    const auto image = [&](ts::SectionId id) -> std::vector<BYTE>& {
      if (!images.count(id)) {
        const std::span<BYTE> bytes = sections.bytes(id);
        images[id].assign(bytes.begin(), bytes.end());
      }
      return images[id];
    };
    for (const tavix::test::TextField& f : tavix::test::kTextFields) {
      if (f.field == SmtpMailFrom) {
        const auto place = ts::MailFromExtensionSection(device);
        std::vector<BYTE>& smtp = image(ts::SectionId::Smtp);
        std::vector<BYTE> none;
        const std::string text = Latin1Text(ts::MailFromLimit(device));
        EXPECT_TRUE(ts::WriteMailFrom(smtp, place ? image(*place) : none, device, text));
        continue;
      }
      const ts::FieldDescriptor* field = ts::FindField(f.field, device);
      if (!field) continue;
      const std::string text = Latin1Text(static_cast<std::size_t>(field->max));
      EXPECT_TRUE(ts::WriteText(image(field->section), f.field, device, text));
    }
    std::vector<std::string> args = family.args;
    for (const auto& [id, bytes] : images) {
      args.push_back("--section");
      args.push_back(sectionArg(SectionName(id), bytes));
    }
    return args;
  }
};

// Two letters deleted and a Latin-1 letter typed at the end of every text field the device filled
// with Latin-1 letters: the untouched letters go back as the bytes they came as, the typed one in
// Latin-1, and the text fits where its UTF-8 would not.
TEST_F(TypedDeviceTexts, AnEditedTextThatIsNotUtf8GoesBackInItsEncoding) {
  for (const tavix::test::TypedFamily& family : tavix::test::kTypedFamilies) {
    SCOPED_TRACE(family.name);
    Devsim devsim(latin1Device(family));
    ASSERT_TRUE(open(devsim));
    clearBoxes();
    struct Typed {
      const tavix::test::TextField* field;
      std::string bytes;
    };
    std::vector<Typed> typed;
    for (const tavix::test::TextField& f : tavix::test::kTextFields) {
      if (!select(f.caption)) continue;
      if (f.enabler) {
        auto* enabler = on<QAbstractButton>(f.page, f.enabler);
        if (!shown(f.page, enabler)) continue;
        enabler->click();
      }
      auto* edit = on<QLineEdit>(f.page, f.id);
      if (!shown(f.page, edit)) continue;
      const QString before = edit->text();
      ASSERT_GE(before.size(), 2) << f.caption << " " << f.id;
      edit->setFocus();
      edit->end(false);
      PressKey(edit, Qt::Key_Backspace);
      PressKey(edit, Qt::Key_Backspace);
      TypeKeys(edit, QString::fromUtf8("ß"));
      EXPECT_EQ(edit->text(), before.left(before.size() - 2) + QString::fromUtf8("ß")) << f.caption << " " << f.id;
      typed.push_back({&f, edit->text().toLatin1().toStdString()});
      if (f.page == PageNumber::Network) on<QAbstractButton>(f.page, kTextsStaticIp)->click();
    }
    EXPECT_GE(typed.size(), 8u);
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr);
    EXPECT_EQ(boxTexts(), std::vector<QString>{});
    ASSERT_TRUE(reopen());
    const tavix::sysdlg::SectionSet after(*app);
    for (const Typed& t : typed) {
      std::string stored;
      if (t.field->field == SmtpMailFrom) {
        const auto place = ts::MailFromExtensionSection(after.device());
        stored = ts::ReadMailFrom(after.bytes(ts::SectionId::Smtp), place ? after.bytes(*place) : std::span<BYTE>{},
                                  after.device());
      } else {
        stored = after.text(t.field->field).value_or("(none)");
      }
      EXPECT_EQ(stored, t.bytes) << t.field->caption << " " << t.field->id;
    }
  }
}

// A mail-from the device filled past what the client may write (field and a full "SYSTEM"
// extension): a deletion that leaves it too long is refused naming the field, never cut.
TEST_F(TypedDeviceTexts, AMailFromTooLongForTheDeviceIsRefusedNotCut) {
  for (const char* model : {"P20T", "H65N"}) {
    SCOPED_TRACE(model);
    std::vector<unsigned char> smtp(440, 0), system(36, 0);
    const std::string address = "operator.north@example-mail-domain.test.local.x";  // 47 characters
    ASSERT_EQ(address.size(), 47u);
    std::memcpy(&smtp[72], address.data(), 15);
    std::memcpy(&system[4], address.data() + 15, 32);
    Devsim devsim({"--model", model, "--firmware", "1100", "--section", sectionArg("SMTP", smtp), "--section",
                   sectionArg("SYSTEM", system)});
    ASSERT_TRUE(open(devsim));
    clearBoxes();
    ASSERT_TRUE(select("Mail"));
    auto* mailFrom = on<QLineEdit>(PageNumber::Mail, 1045);
    ASSERT_EQ(mailFrom->text().toStdString(), address);
    mailFrom->setFocus();
    mailFrom->end(false);
    PressKey(mailFrom, Qt::Key_Backspace);
    button(8001)->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>{"The text is too long for the device.Shorten it in:\nMail from"});
    EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
    for (int i = 0; i < 4; ++i) PressKey(mailFrom, Qt::Key_Backspace);
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr);
    const std::string sentSmtp = Body(devsim, "SMTP"), sentSystem = Body(devsim, "SYSTEM");
    ASSERT_EQ(sentSmtp.size(), 440u);
    ASSERT_EQ(sentSystem.size(), 36u);
    EXPECT_EQ(sentSmtp.substr(72, 15) + sentSystem.substr(4, 27), address.substr(0, 42));
  }
}

// A title longer than the page shows is cut after its last whole letter, not inside one.
TEST_F(TypedDeviceTexts, AGeneralTitleIsCutAtItsLastWholeLetter) {
  std::vector<unsigned char> system(36, 0);
  const std::string title = "B\xC3\xBCro-S\xC3\xBC" "d";  // "Büro-Süd", 10 bytes
  std::memcpy(&system[20], title.data(), title.size());
  Devsim devsim({"--model", "K47R", "--firmware", "1010", "--section", sectionArg("SYSTEM", system)});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("General"));
  auto* edit = on<QLineEdit>(PageNumber::General, 1474);
  EXPECT_EQ(edit->text(), QString::fromUtf8("Büro-S"));
  edit->setFocus();
  edit->end(false);
  TypeKeys(edit, "X");
  button(8001)->click();
  EXPECT_TRUE(boxTexts().empty());
  const std::string sent = Body(devsim, "SYSTEM");
  ASSERT_EQ(sent.size(), 36u);
  EXPECT_EQ(sent.substr(20, 9), std::string("B\xC3\xBCro-SX\0", 9));
}

}  // namespace
