/*
 * Drives the recorder pages against a device simulator to check what typed values become: the
 * account maximum as Add and OK see it, account slots sent back as their raw bytes after rows
 * move, Latin-1 names, alarm address deletion, byte limits on channel names and titles, and
 * address numbers refused at APPLY. Most tests build a SECURE, SMTP or RS485 body by hand at fixed
 * offsets, seed a Devsim with it, act through page controls and button 8001, then read the body
 * the simulator received. Boxes the pages raise are collected by the fixture, so tests check
 * boxTexts() and clear them between steps.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "support_qt/process_events_until.h"
#include "support_qt/type_keys.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/ipv4_edit.h"
#include "sysdlg/pages/dvr/camera_edit_dlg.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::test::PressKey;
using tavix::test::TypeKeys;
using tavix::testsupport::Devsim;

namespace {

// What the user types on the pages: kept as typed, or refused where it is typed.
class TypedValues : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // Looks an edit up on a page by control id; the result may be null, which retype asserts
  // against.
  QLineEdit* edit(PageNumber page, int id) const { return on<QLineEdit>(page, id); }
  // Retypes through simulated keys so the field's per-key refusals run; ASSERT_NE inside a void
  // helper returns only from the helper, so the calling test carries on after a null edit.
  static void retype(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    tavix::test::RetypeKeys(edit, text);
  }
  // Copies exactly size bytes, zeros included, so a fetched section compares byte for byte with a
  // sent body.
  static std::string Bytes(const BYTE* at, std::size_t size) { return std::string(reinterpret_cast<const char*>(at), size); }
  QTreeWidget* accounts() const { return on<QTreeWidget>(PageNumber::Account, 1284); }
  // The edit area counts as open while the account name edit 1041 is visible on the Account page.
  bool editAreaOpen() const { return on(PageNumber::Account, 1041)->isVisibleTo(sheet->page(PageNumber::Account)); }
};

TEST_F(TypedValues, AddAndOkCompareWithTheMaximumAsTyped) {
  {
    // The device reports at most 2 users, but the typed 5 is what Add checks, so Add opens the
    // edit area with no box.
    Devsim devsim({"--account", "bob:pw:10", "--max-users", "2"});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Account"));
    retype(edit(PageNumber::Account, 1040), "5");
    on<QPushButton>(PageNumber::Account, 1285)->click();
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(editAreaOpen());
  }
  // Boxes from the first device are dropped so the second case sees only its own.
  clearBoxes();
  {
    // Two stored accounts and a typed maximum of 3: Add refuses with its box and leaves the edit
    // area closed.
    Devsim devsim({"--account", "bob:pw:10", "--account", "carl:pw:0"});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Account"));
    retype(edit(PageNumber::Account, 1040), "3");
    on<QPushButton>(PageNumber::Account, 1285)->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>{"Add the account is failed"});
    EXPECT_FALSE(editAreaOpen());
  }
}

TEST_F(TypedValues, AccountsNobodyEditedGoBackAsTheirBytesWhereverTheyMove) {
  const std::string full = "abcdefghijklmnop";  // all 16 bytes, no terminator
  // The SECURE body as this test lays it out: names in 16-byte slots from offset 8, passwords in
  // 16-byte slots from 88, one level byte per slot from 168.
  std::vector<unsigned char> secure(196, 0);
  secure[2] = 5;
  const std::tuple<const char*, const char*, int> kSlots[] = {
      {"admin", "admin", 30}, {"carl", "pw", 0}, {full.c_str(), "sixteenbytepass!", 10}, {"dora", "pw", 20}};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& [name, password, level] = kSlots[i];
    // memcpy with strlen writes no terminator, so the 16-letter name and password fill their slots
    // and every other byte stays zero.
    std::memcpy(&secure[8 + 16 * i], name, std::strlen(name));
    std::memcpy(&secure[88 + 16 * i], password, std::strlen(password));
    secure[168 + i] = static_cast<unsigned char>(level);
  }
  Devsim devsim({"--section", sectionArg("SECURE", secure), "--log-secrets"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Account"));
  // Another row edited, one deleted: the full name moves from slot 2 to slot 1.
  pick(accounts(), 3);
  // Row 3 is opened, its level combo set to index 1, and OK clicked.
  on<QPushButton>(PageNumber::Account, 1287)->click();
  on<QComboBox>(PageNumber::Account, 1294)->setCurrentIndex(1);
  on<QPushButton>(PageNumber::Account, 1288)->click();
  // Deleting row 1 shifts the full name from slot 2 to slot 1 and the edited row from slot 3 to
  // slot 2.
  pick(accounts(), 1);
  on<QPushButton>(PageNumber::Account, 1286)->click();
  button(8001)->click();
  EXPECT_TRUE(boxTexts().empty());
  const std::string body = Body(devsim, "SECURE");
  ASSERT_EQ(body.size(), 196u);
  // Slot 1 holds the 16 unterminated bytes exactly, with level 10; the edited row goes out
  // terminated with level 20 despite the combo index set above; the emptied slot 3 is all zeros.
  EXPECT_EQ(body.substr(8 + 16, 16), full);
  EXPECT_EQ(body.substr(88 + 16, 16), "sixteenbytepass!");
  EXPECT_EQ(body[168 + 1], 10);
  EXPECT_EQ(body.substr(8 + 32, 5), std::string("dora\0", 5));
  EXPECT_EQ(body[168 + 2], 20);
  EXPECT_EQ(body.substr(8 + 48, 16), std::string(16, '\0'));
}

TEST_F(TypedValues, ALevelAndLifeTimeTheListsCannotShowChangeOnlyWhenPicked) {
  std::vector<unsigned char> secure(196, 0);
  secure[2] = 5;
  std::memcpy(&secure[8], "admin", 5);
  std::memcpy(&secure[88], "admin", 5);
  secure[168] = 30;
  std::memcpy(&secure[8 + 16], "bob", 3);
  std::memcpy(&secure[88 + 16], "pw", 2);
  // Bob's level and life time sit in slot 1; life times take 4 bytes per slot from offset 176.
  secure[168 + 1] = 82;  // listed as GUEST when edited
  const unsigned char lifeTime[] = {7, 0, 0, 0};  // listed as INFINITY when edited
  std::memcpy(&secure[176 + 4], lifeTime, 4);
  Devsim devsim({"--section", sectionArg("SECURE", secure), "--log-secrets"});
  const auto editBob = [&](const std::function<void()>& change) {
    ASSERT_TRUE(select("Account"));
    pick(accounts(), 1);
    on<QPushButton>(PageNumber::Account, 1287)->click();
    change();
    on<QPushButton>(PageNumber::Account, 1288)->click();
    button(8001)->click();
    EXPECT_TRUE(boxTexts().empty());
  };
  ASSERT_TRUE(open(devsim));
  // Opening bob and clicking OK with nothing changed sends no SECURE body at all.
  editBob([] {});
  EXPECT_TRUE(Bodies(devsim, "SECURE").empty());

  // GUEST picked as it is shown, a life time moved: both are the user's now.
  ASSERT_TRUE(reopen());
  editBob([this] {
    // activated is emitted as a user pick would emit it, so index 3 counts as chosen even though
    // the list already shows it for bob.
    emit on<QComboBox>(PageNumber::Account, 1294)->activated(3);
    on<QComboBox>(PageNumber::Account, 1291)->setCurrentIndex(2);
  });
  const std::string body = Body(devsim, "SECURE");
  ASSERT_EQ(body.size(), 196u);
  // The picked entry goes back as level 0 and the life-time index 2 as 10 in the first of bob's
  // four bytes; admin's level 30 stays.
  EXPECT_EQ(body[168 + 1], 0);
  EXPECT_EQ(body.substr(176 + 4, 4), std::string("\x0a\0\0\0", 4));
  EXPECT_EQ(body.substr(8 + 16, 4), std::string("bob\0", 4));
  EXPECT_EQ(body[168], 30);
}

// A name the device sent in Latin-1 is edited in Latin-1: a letter Latin-1 lacks would turn the whole
// name into UTF-8 the device cannot hold, so it is refused where it is typed.
TEST_F(TypedValues, AnEditedLatin1AccountGoesBackInLatin1AndALetterItCannotHoldIsRefusedAtTheField) {
  const std::string latin(15, '\xE9');  // 15 bytes, shown as 15 letters
  Devsim devsim({"--account", latin + ":pw:10", "--log-secrets"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Account"));
  pick(accounts(), 1);
  on<QPushButton>(PageNumber::Account, 1287)->click();
  QLineEdit* name = edit(PageNumber::Account, 1041);
  name->setFocus();
  // With the cursor at the end, Backspace leaves 14 letters and the typed letter Latin-1 lacks is
  // refused, so the text keeps 14.
  name->end(false);
  PressKey(name, Qt::Key_Backspace);
  TypeKeys(name, QString::fromUtf8("\xE2\x82\xAC"));
  EXPECT_EQ(name->text(), QString(14, QChar(0xE9)));
  // A plain a fits Latin-1 and is kept.
  TypeKeys(name, "a");
  on<QPushButton>(PageNumber::Account, 1288)->click();
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_FALSE(editAreaOpen());
  button(8001)->click();
  const std::string body = Body(devsim, "SECURE");
  ASSERT_EQ(body.size(), 196u);
  // Sent back in Latin-1: 14 single bytes, the a, and a zero filling the 16th byte.
  EXPECT_EQ(body.substr(8 + 16, 16), std::string(14, '\xE9') + "a" + std::string(1, '\0'));
}

TEST_F(TypedValues, DeletingAnAlarmAddressClearsItAndKeepsTheOthersAsTheirBytes) {
  std::vector<unsigned char> smtp(440, 0);
  const std::string kept(48, 'k');  // a stored form the writer would refuse: all 48 bytes
  // Alarm addresses sit in 48-byte slots from offset 136: slot 0 gets a short stored form, slot 1
  // the full 48 bytes.
  std::memcpy(&smtp[136], "gone <gone@x.y>", 15);
  std::memcpy(&smtp[136 + 48], kept.data(), kept.size());
  Devsim devsim({"--section", sectionArg("SMTP", smtp)});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Mail"));
  QTreeWidget* list = on<QTreeWidget>(PageNumber::Mail, 1267);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  pick(list, 0);
  on<QPushButton>(PageNumber::Mail, 1117)->click();
  button(8001)->click();
  const std::string body = Body(devsim, "SMTP");
  ASSERT_EQ(body.size(), 440u);
  // Deleting slot 0 moves the kept address down unchanged and zero-fills the slot after it.
  EXPECT_EQ(body.substr(136, 48), kept);
  EXPECT_EQ(body.substr(136 + 48, 48), std::string(48, '\0'));
}

TEST_F(TypedValues, ChannelNamesAreLimitedInBytesAndAnUneditedNameIsKept) {
  std::vector<unsigned char> rs485(124, 0);
  // The two channel names sit in 8-byte slots at offsets 44 and 52.
  std::memcpy(&rs485[44], "N1", 2);
  std::memcpy(&rs485[52], "N2", 2);
  Devsim devsim({"--model", "K47R", "--firmware", "1010", "--section", sectionArg("RS485", rs485)});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("General"));
  retype(edit(PageNumber::General, 1475), QString::fromUtf8("Süd"));
  // The field keeps Sü, three bytes, and refuses the d that would make four.
  EXPECT_EQ(edit(PageNumber::General, 1475)->text(), QString::fromUtf8("Sü"));
  retype(edit(PageNumber::General, 1474), QString::fromUtf8("Hauptgrü"));
  // The two-byte letter does not fit after seven bytes, so the title stops at Hauptgr.
  EXPECT_EQ(edit(PageNumber::General, 1474)->text(), QString::fromUtf8("Hauptgr"));
  button(8001)->click();
  // Only SYSTEM and RS485 are sent, in that order.
  EXPECT_EQ(tavix::test::SetOptions(devsim), (std::vector<std::string>{"SYSTEM", "RS485"}));
  EXPECT_EQ(Body(devsim, "SYSTEM").substr(20, 8), std::string("Hauptgr\0", 8));
  const std::string names = Body(devsim, "RS485");
  ASSERT_EQ(names.size(), 124u);
  // The edited name goes out as its UTF-8 bytes padded with zeros to 8; the unedited N2 goes out
  // as it came.
  EXPECT_EQ(names.substr(44, 8), std::string("S\xC3\xBC\0\0\0\0\0", 8));
  EXPECT_EQ(names.substr(52, 8), std::string("N2\0\0\0\0\0\0", 8));
}

TEST_F(TypedValues, AnEmptiedOrTooLargeAddressNumberIsRefusedNamingItsField) {
  struct Case {
    int field;
    QString typed;
    const char* name;
    std::size_t offset;  // of the address in "IP"
  };
  // Each case makes the last number of one address invalid: emptied, 256 or 999; offset is where
  // that address starts in IP, so its last number is at offset + 3.
  const Case kCases[] = {{1249, "", "Gateway", 12}, {1248, "256", "Server IP", 4}, {1250, "999", "Net Mask", 8}};
  for (const Case& c : kCases) {
    // The mended server address moves the client to 127.0.0.7: the simulator serves there too.
    Devsim devsim({"--also-listen", "127.0.0.7"});
    ASSERT_TRUE(open(devsim));
    clearBoxes();
    ASSERT_TRUE(select("Network"));
    auto* address = on<tavix::sysdlg::Ipv4Edit>(PageNumber::Network, c.field);
    retype(address->octet(3), c.typed);
    EXPECT_EQ(address->octet(3)->text(), c.typed);
    // While the number is invalid the sheet will not leave the Network page.
    EXPECT_FALSE(select("Mail"));
    button(8001)->click();
    // APPLY keeps the sheet open; the same refusal is expected twice, after the page switch tried
    // above and after APPLY, and nothing reaches /SetSysCfg.cgi.
    EXPECT_NE(sheet->window(), nullptr);
    const QString refusal = "The address is not valid. Type four numbers from 0 to 255 separated by dots in:\n" +
                            QString::fromLatin1(c.name);
    EXPECT_EQ(boxTexts(), (std::vector<QString>{refusal, refusal})) << c.name;
    EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty()) << c.name;

    // Once the number is mended, APPLY sends it (and waits for the device to settle) with no box.
    clearBoxes();
    // The IP section as fetched at open is the expected body except for the mended byte.
    const std::string fetched = Bytes(app->cfg_IP, sizeof app->cfg_IP);
    retype(address->octet(3), "7");
    button(8001)->click();
    EXPECT_EQ(sheet->window(), nullptr) << c.name;
    EXPECT_TRUE(boxTexts().empty()) << c.name << ": " << (boxTexts().empty() ? "" : boxTexts().front().toStdString());
    std::string want = fetched;
    // For the Gateway at offset 12, byte 15 becomes 7.
    want[c.offset + 3] = 7;
    EXPECT_EQ(Body(devsim, "IP"), want) << c.name;
    // Both pending flags are globals that outlive this Devsim, so they are reset before the next
    // case opens a fresh one.
    g_fPendingServer = 0;
    g_fPendingWebPort = 0;
  }
}

TEST_F(TypedValues, AnAddressOnTheDnsFieldIsRefusedTheSameWay) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("DDNS"));
  auto* dns = on<tavix::sysdlg::Ipv4Edit>(PageNumber::Ddns, 1251);
  // 300 in the first number of DNS gives one refusal naming DNS, and no request is sent.
  retype(dns->octet(0), "300");
  button(8001)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{
                            "The address is not valid. Type four numbers from 0 to 255 separated by dots in:\nDNS"});
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
}

// A 7th character is refused where it is typed, with the title's own message.
TEST_F(TypedValues, TheCameraTitleFieldTakesNoSeventhCharacter) {
  // The dialog is built directly on a four-letter title; retyping abcdefg shows letters
  // upper-cased and the seventh refused.
  tavix::sysdlg::CCameraEditDlg editor(0, tavix::sysdlg::CameraRow{"CAM1", 1, 2, 3, 4, 0, 0}, nullptr);
  auto* title = editor.findChild<QLineEdit*>("1439");
  const std::vector<QString> refused{"Title is limited to 6 characters."};
  retype(title, "abcdefg");
  EXPECT_EQ(title->text(), "ABCDEF");
  // The box arrives through the event loop, so events are processed until one is there.
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return !boxTexts().empty(); }));
  EXPECT_EQ(boxTexts(), refused);
  clearBoxes();
  // Inserted at position 2 rather than appended, a seventh letter is still refused and the text is
  // unchanged.
  title->setCursorPosition(2);
  TypeKeys(title, "z");
  EXPECT_EQ(title->text(), "ABCDEF");
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return !boxTexts().empty(); }));
  EXPECT_EQ(boxTexts(), refused);
}

// The title keeps 6 bytes. A title the device sent in UTF-8 has letters of two bytes, so it fills
// before 6 letters: the refusal then says bytes are counted, and 4112 stays for where letters are bytes.
TEST_F(TypedValues, TheCameraTitleRefusalSaysWhatIsCounted) {
  struct Case {
    const char* device;  // the title's bytes as the device sent them
    const char* typed;
    QString kept;
    QString box;
  };
  // In the first case the title starts as two letters in three bytes, so C, D and E reach six
  // bytes and F gets the bytes message; in the second the same first letter arrives as one byte,
  // so six letters fit and the seventh gets the characters message.
  const Case kCases[] = {
      {"\xC3\x9C" "B", "cdef", QString::fromUtf8("\xC3\x9C" "BCDE"), tavix::sysdlg::TooManyBytesText("Title")},
      {"\xDC" "B", "cdefg", QString::fromUtf8("\xC3\x9C" "BCDEF"), "Title is limited to 6 characters."},
  };
  for (const Case& c : kCases) {
    clearBoxes();
    tavix::sysdlg::CCameraEditDlg editor(0, tavix::sysdlg::CameraRow{c.device, 1, 2, 3, 4, 0, 0}, nullptr);
    auto* title = editor.findChild<QLineEdit*>("1439");
    // Typing starts at the end, after the title as the device sent it.
    title->setFocus();
    title->end(false);
    TypeKeys(title, c.typed);
    EXPECT_EQ(title->text(), c.kept) << c.typed;
    ASSERT_TRUE(tavix::test::processEventsUntil([this] { return !boxTexts().empty(); })) << c.typed;
    EXPECT_EQ(boxTexts(), std::vector<QString>{c.box}) << c.typed;
  }
}

}  // namespace
