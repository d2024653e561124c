#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/sys_cfg_sections.h"
#include "sections/alarm_address.h"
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
constexpr int kLatin1Account = 1;                // the device's slot 0 holds the account the test logs in with
constexpr std::size_t kLatin1AlarmAddress = 40;  // its stored form "<...>" fits the device's 47 bytes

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

  // The field's edit, its page shown and the control that lets it take input clicked; none when the
  // family does not show it.
  QLineEdit* openField(const tavix::test::TextField& f) {
    if (!select(f.caption)) return nullptr;
    if (f.enabler) {
      auto* enabler = on<QAbstractButton>(f.page, f.enabler);
      if (!shown(f.page, enabler)) return nullptr;
      enabler->click();
    }
    auto* edit = on<QLineEdit>(f.page, f.id);
    return shown(f.page, edit) ? edit : nullptr;
  }

  // The bytes the device holds for a text field; the mail-from over its field and extension.
  static std::string StoredText(const tavix::sysdlg::SectionSet& sections, ts::FieldId field, int index = 0) {
    if (field != SmtpMailFrom) return sections.text(field, index).value_or("(none)");
    const auto place = ts::MailFromExtensionSection(sections.device());
    return ts::ReadMailFrom(sections.bytes(ts::SectionId::Smtp), place ? sections.bytes(*place) : std::span<BYTE>{},
                            sections.device());
  }

  // Runs the queued work, then takes the boxes shown so far.
  std::vector<std::string> takeBoxes() {
    QCoreApplication::processEvents();
    std::vector<std::string> boxes;
    for (const QString& text : boxTexts()) boxes.push_back(text.toStdString());
    clearBoxes();
    return boxes;
  }
  static std::vector<std::string> Boxes(const QString& text) {
    return text.isEmpty() ? std::vector<std::string>{} : std::vector{text.toStdString()};
  }

  // Edits a field showing a Latin-1 text the device filled to the field's `limit`, with the keys and
  // the clipboard, and checks every refusal's message (`tooLong`, `unheld`; empty: none shown):
  // `changed` typed over the first letter, a letter typed at the limit, a letter the encoding cannot
  // hold typed over a selection, a paste that does not fit over the whole text and `pasted` over the
  // fourth letter. The bytes the field should store are returned: the letters typed and pasted as
  // the field keeps them (`changedAs`, `pastedAs`), every other as the device sent it.
  std::string editLatin1(QLineEdit* edit, std::size_t limit, const std::string& where, const QString& tooLong,
                         const QString& unheld, const QString& changed, char changedAs, const QString& pasted,
                         char pastedAs) {
    std::string want = Latin1Text(limit);
    const auto stored = [&] { return tavix::sysdlg::DeviceTextBytes(edit->text(), Latin1Text(limit)); };
    EXPECT_EQ(stored(), want) << where;
    edit->setFocus();
    edit->setSelection(0, 1);
    TypeKeys(edit, changed);
    want[0] = changedAs;
    EXPECT_EQ(takeBoxes(), Boxes("")) << where << ": a letter changed";
    edit->end(false);
    TypeKeys(edit, "k");
    EXPECT_EQ(takeBoxes(), Boxes(tooLong)) << where << ": a letter at the limit";
    edit->setSelection(1, 1);
    TypeKeys(edit, QString::fromUtf8("\xE2\x82\xAC"));
    EXPECT_EQ(takeBoxes(), Boxes(unheld)) << where << ": a letter Latin-1 lacks";
    EXPECT_EQ(stored(), want) << where;
    PressKey(edit, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QString(static_cast<qsizetype>(limit) + 1, 'P'));
    PressKey(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(takeBoxes(), Boxes(tooLong)) << where << ": a paste that does not fit";
    const std::size_t over = std::min<std::size_t>(3, limit - 1);
    edit->setSelection(static_cast<int>(over), 1);
    QApplication::clipboard()->setText(pasted);
    PressKey(edit, Qt::Key_V, Qt::ControlModifier);
    want[over] = pastedAs;
    EXPECT_EQ(takeBoxes(), Boxes("")) << where << ": a paste that fits";
    EXPECT_EQ(stored(), want) << where;
    return want;
  }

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
    EXPECT_TRUE(ts::WriteAlarmAddress(image(ts::SectionId::Smtp), device, 0, Latin1Text(kLatin1AlarmAddress)));
    // The device sets its clock from a server, so the page shows the server's name.
    if (const ts::FieldDescriptor* mode = ts::FindField(SntpCorrectionMode, device)) {
      EXPECT_TRUE(ts::WriteNumber(image(mode->section), SntpCorrectionMode, device, 1));
    }
    // A second account and the first camera title, where the family has them.
    for (const auto& [id, index] : {std::pair{SecureUserName, kLatin1Account},
                                    std::pair{SecurePassword, kLatin1Account}, std::pair{LiveTitle, 0}}) {
      const ts::FieldDescriptor* field = ts::FindField(id, device);
      if (!field) continue;
      EXPECT_TRUE(
          ts::WriteText(image(field->section), id, device, Latin1Text(static_cast<std::size_t>(field->max)), index));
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
      QLineEdit* edit = openField(f);
      if (!edit) continue;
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
    for (const Typed& t : typed)
      EXPECT_EQ(StoredText(after, t.field->field), t.bytes) << t.field->caption << " " << t.field->id;
  }
}

// Every text field of every family, filled by the device with Latin-1 letters to its limit, edited
// with the keyboard and the clipboard: what fits and the encoding holds goes in, the rest is refused
// whole naming the field, and APPLY sends the edited letters in Latin-1 with every other byte as it
// came.
TEST_F(TypedDeviceTexts, ALatin1TextAtItsLimitTakesWhatFitsAndRefusesTheRestNamingTheField) {
  using tavix::sysdlg::TooLongText;
  using tavix::sysdlg::UnheldLetterText;
  const QString e = QString::fromUtf8("\xC3\xA9");
  for (const tavix::test::TypedFamily& family : tavix::test::kTypedFamilies) {
    SCOPED_TRACE(family.name);
    Devsim devsim(latin1Device(family));
    ASSERT_TRUE(open(devsim));
    const tavix::sysdlg::SectionSet before(*app);
    const ts::SectionDevice& device = before.device();
    clearBoxes();
    struct Edited {
      std::string where;
      ts::FieldId field;
      int index;
      std::string bytes;
    };
    std::vector<Edited> edited;
    for (const tavix::test::TextField& f : tavix::test::kTextFields) {
      QLineEdit* edit = openField(f);
      if (!edit) continue;
      const ts::FieldDescriptor* field = ts::FindField(f.field, device);
      const std::size_t limit =
          f.field == SmtpMailFrom ? ts::MailFromLimit(device) : static_cast<std::size_t>(field ? field->max : 0);
      const std::string where = std::string(f.caption) + " " + f.name;
      edited.push_back(
          {where, f.field, 0,
           editLatin1(edit, limit, where, TooLongText(f.name), UnheldLetterText(f.name), e, '\xE9', "Z", 'Z')});
      if (f.page == PageNumber::Network) on<QAbstractButton>(f.page, kTextsStaticIp)->click();
    }
    if (select("Account")) {
      pick(on<QTreeWidget>(PageNumber::Account, 1284), kLatin1Account);
      on<QAbstractButton>(PageNumber::Account, 1287)->click();
      for (const auto& [id, field, name] :
           {std::tuple{1041, SecureUserName, "Username"}, std::tuple{1042, SecurePassword, "Password"}}) {
        const std::string where = std::string("Account ") + name;
        edited.push_back({where, field, kLatin1Account,
                          editLatin1(on<QLineEdit>(PageNumber::Account, id), 15, where, TooLongText(name),
                                     UnheldLetterText(name), e, '\xE9', "Z", 'Z')});
      }
      on<QAbstractButton>(PageNumber::Account, 1288)->click();
      EXPECT_EQ(takeBoxes(), Boxes(""));
    }
    if (select("Mail")) {
      // The alarm address's editor: its own limit of 63 bytes, and the stored form checked at OK.
      pick(on<QTreeWidget>(PageNumber::Mail, 1267), 0);
      std::string address = Latin1Text(kLatin1AlarmAddress);
      answer([&](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("1040");
        const auto stored = [&] {
          return tavix::sysdlg::DeviceTextBytes(edit->text(), Latin1Text(kLatin1AlarmAddress));
        };
        EXPECT_EQ(stored(), address);
        edit->setSelection(0, 1);
        TypeKeys(edit, e);
        address[0] = '\xE9';
        EXPECT_EQ(takeBoxes(), Boxes(""));
        edit->setSelection(1, 1);
        TypeKeys(edit, QString::fromUtf8("\xE2\x82\xAC"));
        EXPECT_EQ(takeBoxes(), Boxes(UnheldLetterText("Mail Account")));
        PressKey(edit, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QString(64, 'P'));
        PressKey(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(takeBoxes(), Boxes(TooLongText("Mail Account")));
        EXPECT_EQ(stored(), address);
      });
      on<QAbstractButton>(PageNumber::Mail, 1119)->click();
      edited.push_back({"Mail alarm address", SmtpAlarmAddress, 0, "<" + address + ">"});
    }
    if (select("DVR")) {
      // The camera title takes only digits and capitals: a letter it does not take does nothing.
      pick(on<QTreeWidget>(PageNumber::Camera, 1425), 0);
      answer([&](QDialog& dialog) {
        edited.push_back({"DVR title", LiveTitle, 0,
                          editLatin1(dialog.findChild<QLineEdit*>("1439"), 6, "DVR title",
                                     "Title is limited to 6 characters.", "", "x", 'X', "z", 'Z')});
      });
      on<QAbstractButton>(PageNumber::Camera, 1068)->click();
    }
    EXPECT_GE(edited.size(), 10u);
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr);
    EXPECT_EQ(takeBoxes(), Boxes(""));
    ASSERT_TRUE(reopen());
    const tavix::sysdlg::SectionSet after(*app);
    for (const Edited& ed : edited) EXPECT_EQ(StoredText(after, ed.field, ed.index), ed.bytes) << ed.where;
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
    EXPECT_EQ(boxTexts(), std::vector<QString>{"The text is too long for the device. Shorten it in:\nMail from"});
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
