#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "sections/field_table.h"
#include "sections/mail_from.h"
#include "sections/section_fields.h"
#include "support_qt/type_keys.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"
#include "sysdlg/sheet/section_set.h"
#include "sysdlg/sheet/typed_families.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;
using tavix::sysdlg::PageNumber;
using tavix::test::RetypeKeys;
using tavix::test::TypeKeys;
using tavix::testsupport::Devsim;

namespace {

// Typed means kept or refused: for every text and number field of every page, on every family, what
// the user types with the keyboard either reaches the device byte for byte, or the field refuses it.

using Family = tavix::test::TypedFamily;
const auto& kFamilies = tavix::test::kTypedFamilies;

constexpr int kStaticIp = 1252;

using tavix::test::kTextFields;
using tavix::test::TextField;

// What a field kept after typing, and where to read it back.
struct Kept {
  std::string where;
  std::optional<ts::FieldId> field;  // none: the mail-from address, over its field and extension
  int index = 0;
  std::string bytes;
};

QString Repeat(const QString& pattern, int size) {
  QString text;
  while (text.size() < size) text += pattern;
  return text.left(size);
}

// The longest start of `typed` whose UTF-8 fits `limit` bytes: what key after key leaves in a field
// that refuses each key that does not fit.
std::string FittingStart(const QString& typed, std::size_t limit) {
  std::string kept;
  for (QChar c : typed) {
    const std::string next = kept + QString(c).toUtf8().toStdString();
    if (next.size() > limit) break;
    kept = next;
  }
  return kept;
}

class TypedKept : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  bool shown(PageNumber page, QWidget* control) const { return control && control->isVisibleTo(sheet->page(page)); }

  // The one box that refuses the keys a text field could not hold, naming the field after its message.
  static bool TooLongRefusal(const std::vector<QString>& boxes) {
    return boxes.size() == 1 && boxes.front().startsWith("The text is too long for the device. Shorten it in:\n");
  }

  // Types `typed` into every text field the family's pages show, checks that each field kept the
  // start of it that its device field holds, APPLYs, and reads every field back from the simulator.
  void typeEverywhere(const Family& family, const QString& typed, const std::string& cameraTitle) {
    SCOPED_TRACE(family.name);
    Devsim devsim(family.args);
    ASSERT_TRUE(open(devsim));
    const tavix::sysdlg::SectionSet before(*app);
    const ts::SectionDevice& device = before.device();
    std::vector<Kept> kept;
    for (const TextField& f : kTextFields) {
      if (!select(f.caption)) continue;
      auto* edit = on<QLineEdit>(f.page, f.id);
      if (f.enabler) {
        auto* enabler = on<QAbstractButton>(f.page, f.enabler);
        if (!shown(f.page, enabler)) continue;
        enabler->click();
      }
      if (!shown(f.page, edit)) continue;
      const bool mailFrom = f.field == SmtpMailFrom;
      const ts::FieldDescriptor* field = ts::FindField(f.field, device);
      ASSERT_TRUE(mailFrom || field) << f.caption << " " << f.id;
      const std::size_t limit = mailFrom ? ts::MailFromLimit(device) : static_cast<std::size_t>(field->max);
      RetypeKeys(edit, typed);
      const std::string bytes = edit->text().toUtf8().toStdString();
      EXPECT_EQ(bytes, FittingStart(typed, limit)) << f.caption << " " << f.id;
      QCoreApplication::processEvents();
      EXPECT_TRUE(TooLongRefusal(boxTexts())) << f.caption << " " << f.id;
      clearBoxes();
      kept.push_back({std::string(f.caption) + " " + std::to_string(f.id), mailFrom ? std::nullopt : std::optional(f.field),
                      0, bytes});
      // The PPPoE account was typed with PPPoE chosen; the device keeps its own IP type.
      if (f.page == PageNumber::Network) on<QAbstractButton>(f.page, kStaticIp)->click();
    }
    if (select("Account")) {
      on<QPushButton>(PageNumber::Account, 1285)->click();
      for (const auto& [id, field] : {std::pair{1041, SecureUserName}, std::pair{1042, SecurePassword}}) {
        auto* edit = on<QLineEdit>(PageNumber::Account, id);
        RetypeKeys(edit, typed);
        kept.push_back({"Account " + std::to_string(id), field, 1, edit->text().toUtf8().toStdString()});
        EXPECT_EQ(kept.back().bytes, FittingStart(typed, 15)) << id;
        QCoreApplication::processEvents();
        EXPECT_TRUE(TooLongRefusal(boxTexts())) << "Account " << id;
        clearBoxes();
      }
      on<QComboBox>(PageNumber::Account, 1291)->setCurrentIndex(0);
      on<QComboBox>(PageNumber::Account, 1294)->setCurrentIndex(3);
      on<QPushButton>(PageNumber::Account, 1288)->click();
    }
    if (select("DVR")) {
      pick(on<QTreeWidget>(PageNumber::Camera, 1425), 0);
      answer([&](QDialog& dialog) {
        auto* title = dialog.findChild<QLineEdit*>("1439");
        RetypeKeys(title, typed);
        EXPECT_EQ(title->text().toStdString(), cameraTitle);
        // Letters that fit once filtered are refused past the 6th with the title's own message.
        QCoreApplication::processEvents();
        EXPECT_EQ(boxTexts(), cameraTitle.empty() ? std::vector<QString>{}
                                                  : std::vector<QString>{"Title is limited to 6 characters."});
        clearBoxes();
      });
      on<QPushButton>(PageNumber::Camera, 1068)->click();
      kept.push_back({"DVR title", LiveTitle, 0, cameraTitle});
    }
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr);
    EXPECT_TRUE(boxTexts().empty()) << boxTexts().front().toStdString();

    ASSERT_TRUE(reopen());
    const tavix::sysdlg::SectionSet after(*app);
    EXPECT_GE(kept.size(), 10u);  // mail, FTP and account fields on every family
    for (const Kept& k : kept) {
      std::string stored;
      if (k.field) {
        stored = after.text(*k.field, k.index).value_or("(none)");
      } else {
        const auto place = ts::MailFromExtensionSection(device);
        stored = ts::ReadMailFrom(after.bytes(ts::SectionId::Smtp), place ? after.bytes(*place) : std::span<BYTE>{},
                                  device);
      }
      EXPECT_EQ(stored, k.bytes) << k.where;
    }
  }
};

TEST_F(TypedKept, EveryTextFieldKeepsWhatItsDeviceFieldHoldsAndSendsItByteForByte) {
  const QString ascii = Repeat("Typed0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 70);
  const QString twoByte = Repeat(QString::fromUtf8("äöüéßñçø"), 70);
  for (const Family& family : kFamilies) {
    typeEverywhere(family, ascii, "TYPED0");
    // Letters the device cannot show are dropped from a camera title as they are typed.
    typeEverywhere(family, twoByte, "");
  }
}

// A number field: the page, the edit (an address box's four boxes when `address`), the field it is
// stored in and its bounds.
struct NumberField {
  const char* caption;
  PageNumber page;
  int id;
  ts::FieldId field;
  int index;
  std::uint32_t low, high;
  bool address;
};
const NumberField kNumberFields[] = {
    {"Account", PageNumber::Account, 1040, SecureMaxUsers, 0, 1, 5, false},
    {"FTP", PageNumber::Ftp, 1042, FtpPort, 0, 1, 65535, false},
    {"DDNS", PageNumber::Ddns, 1251, DnsServer, 0, 0, 0xFFFFFFFF, true},
    {"Peripheral", PageNumber::Peripheral, 1040, PeriBusId, 0, 0, 255, false},
    {"Peripheral", PageNumber::Peripheral, 1041, PeriBusId, 1, 0, 255, false},
};

TEST_F(TypedKept, EveryNumberFieldKeepsItsBoundsAsTyped) {
  for (const Family& family : kFamilies) {
    for (const bool high : {false, true}) {
      SCOPED_TRACE(std::string(family.name) + (high ? " high" : " low"));
      Devsim devsim(family.args);
      ASSERT_TRUE(open(devsim));
      std::vector<const NumberField*> typed;
      const tavix::sysdlg::SectionSet before(*app);
      for (const NumberField& f : kNumberFields) {
        if (!ts::FindField(f.field, before.device()) || !select(f.caption)) continue;
        const std::uint32_t value = high ? f.high : f.low;
        if (f.address) {
          auto* address = on<tavix::sysdlg::Ipv4Edit>(f.page, f.id);
          if (!shown(f.page, address) || !address->isEnabled()) continue;
          for (int box = 0; box < 4; ++box) RetypeKeys(address->octet(box), QString::number(value >> (8 * (3 - box)) & 0xFF));
        } else {
          auto* edit = on<QLineEdit>(f.page, f.id);
          if (!shown(f.page, edit)) continue;
          RetypeKeys(edit, QString::number(value));
          EXPECT_EQ(edit->text(), QString::number(value)) << f.caption;
        }
        typed.push_back(&f);
      }
      if (select("DVR")) {
        pick(on<QTreeWidget>(PageNumber::Camera, 1425), 0);
        answer([&](QDialog& dialog) {
          for (const char* id : {"1434", "1435", "1436", "1438"})
            RetypeKeys(dialog.findChild<QLineEdit*>(id), high ? "255" : "0");
        });
        on<QPushButton>(PageNumber::Camera, 1068)->click();
      }
      if (select("Device")) {
        pick(on<QTreeWidget>(PageNumber::Device, 1404), 0);
        answer([&](QDialog& dialog) { RetypeKeys(dialog.findChild<QLineEdit*>("1040"), high ? "255" : "0"); });
        on<QPushButton>(PageNumber::Device, 1119)->click();
      }
      button(8001)->click();
      EXPECT_EQ(sheet->window(), nullptr);
      EXPECT_TRUE(boxTexts().empty());
      ASSERT_TRUE(reopen());
      const tavix::sysdlg::SectionSet after(*app);
      for (const NumberField* f : typed)
        EXPECT_EQ(after.number(f->field, f->index), static_cast<std::int64_t>(high ? f->high : f->low))
            << f->caption << " " << f->id;
      if (after.device().family == ts::kFamilyDvr) {
        for (ts::FieldId id : {LiveBrightness, LiveContrast, LiveSaturation, LiveHue})
          EXPECT_EQ(after.number(id, 0), high ? 255 : 0);
        EXPECT_EQ(after.number(Rs485BusId, 0), high ? 255 : 0);
      }
    }
  }
}

TEST_F(TypedKept, AnAlarmAddressIsKeptWhenItsStoredFormFitsAndRefusedAtTheDialogWhenNot) {
  const QString fits = QString(19, 'a') + "@b.cd";  // "aaa… <aaa…@b.cd>": one more letter would not fit
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.name);
    Devsim devsim(family.args);
    ASSERT_TRUE(open(devsim));
    clearBoxes();
    ASSERT_TRUE(select("Mail"));
    for (const QString& typed : {"b" + fits, fits}) {
      runner_->setHandler([typed](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("1040");
        TypeKeys(edit, typed);
        dialog.findChild<QPushButton*>("1")->click();
        return dialog.result();
      });
      on<QPushButton>(PageNumber::Mail, 1118)->click();
    }
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts().front().startsWith("The address is too long for the device"));
    button(8001)->click();
    ASSERT_TRUE(reopen());
    const tavix::sysdlg::SectionSet after(*app);
    EXPECT_EQ(after.text(SmtpAlarmAddress, 0), std::string(19, 'a') + " <" + fits.toStdString() + ">");
    EXPECT_EQ(after.text(SmtpAlarmAddress, 1), "");
  }
}

}  // namespace
