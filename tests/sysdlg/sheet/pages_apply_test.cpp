/*
 * Tests that open the sheet over the device simulator, change controls as a user would, click
 * button 8001 and then read the "/SetSysCfg.cgi" requests the simulator received. Body picks out
 * the single request sent for one option, and Text reads a NUL-ended text field at a fixed offset
 * in it. Each test therefore pins down which options are sent, in what order, and where each value
 * lands in that section's bytes. The last test checks that pages which are opened but left
 * unchanged send nothing on every family.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sysdlg/pages/network/mail_account_edit_dlg.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;
using tavix::testsupport::DevsimRequest;

namespace {

class PagesApply : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  // The body of the one "/SetSysCfg.cgi" of this option.
  static std::string Body(const Devsim& devsim, const std::string& option) {
    std::string body;
    // The count makes it a failure when no request, or more than one, was sent for the option.
    // When none was sent, the body returned is empty.
    int seen = 0;
    for (const DevsimRequest& request : devsim.requestsTo("/SetSysCfg.cgi"))
      if (request.param("Option") == option) {
        body = request.body;
        ++seen;
      }
    EXPECT_EQ(seen, 1) << option;
    return body;
  }
  static std::string Text(const std::string& body, std::size_t offset, std::size_t size) {
    // The field is cut at its first NUL. If `offset` is past the end of the body, substr throws
    // std::out_of_range.
    const std::string field = body.substr(offset, size);
    return field.substr(0, field.find('\0'));
  }
};

TEST_F(PagesApply, PppoeAccountGoesToTheLayoutOfTheFirmware) {
  struct Case {
    const char* firmware;
    std::size_t userOffset;
  };
  // Each firmware gets a simulator of its own. Firmware 1051 puts the user name at byte 36, and
  // 1052 puts it at byte 4.
  constexpr Case kCases[] = {{"1051", 36}, {"1052", 4}};
  for (const Case& c : kCases) {
    Devsim devsim({"--firmware", c.firmware});
    ASSERT_TRUE(open(devsim));
    type(on<QLineEdit>(PageNumber::Network, 1043), "newuser");
    button(8001)->click();
    EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"PPPOE"}) << c.firmware;
    EXPECT_EQ(Text(Body(devsim, "PPPOE"), c.userOffset, 16), "newuser") << c.firmware;
  }
}

TEST_F(PagesApply, DnsGoesBeforeSmtpAndTheProviderKeyIsWritten) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("DDNS"));
  auto* dns = on<tavix::sysdlg::Ipv4Edit>(PageNumber::Ddns, 1251);
  type(dns->octet(3), "9");
  on<QRadioButton>(PageNumber::Ddns, 1380)->click();
  on<QComboBox>(PageNumber::Ddns, 1195)->setCurrentIndex(1);
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim), (std::vector<std::string>{"DNS", "SMTP"}));
  // The 9 typed into octet 3 of the address lands at byte 7 of the DNS body.
  EXPECT_EQ(static_cast<unsigned char>(Body(devsim, "DNS")[7]), 9);
  const std::string smtp = Body(devsim, "SMTP");
  EXPECT_EQ(Text(smtp, 88, 16), "dyndns");
  // The provider picked at index 1 is written as "dyndns" at byte 88, and the radio button click
  // sets byte 5 to 1.
  EXPECT_EQ(smtp[5], 1);
}

TEST_F(PagesApply, ALongMailFromIsSplitOverSmtpAndTheExtensionAndAddressesAreStored) {
  Devsim devsim({"--firmware", "1027"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Mail"));
  type(on<QLineEdit>(PageNumber::Mail, 1045), "abcdefghijklmnopqrst");
  for (const char* address : {"a@b.c", "@x"}) {
    // Each handler is installed before its own click, so each opening of the address dialog
    // accepts with its own address.
    runner_->setHandler([address](QDialog& dialog) {
      dynamic_cast<tavix::sysdlg::CMailAccountEditDlg&>(dialog).edit()->setText(address);
      return static_cast<int>(QDialog::Accepted);
    });
    on<QPushButton>(PageNumber::Mail, 1118)->click();
  }
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim), (std::vector<std::string>{"SMTP", "SNTP"}));
  const std::string smtp = Body(devsim, "SMTP");
  // The 20-character sender is split: its first 15 characters fill the 16-byte SMTP field with a
  // NUL after them, and "pqrst" goes to SNTP at byte 8.
  EXPECT_EQ(Text(smtp, 72, 16), "abcdefghijklmno");
  EXPECT_EQ(Text(Body(devsim, "SNTP"), 8, 28), "pqrst");
  EXPECT_EQ(Text(smtp, 136, 48), "a <a@b.c>");
  EXPECT_EQ(Text(smtp, 184, 48), "<@x>");
  EXPECT_EQ(Text(smtp, 232, 48), "");
}

TEST_F(PagesApply, AccountsInSlotsZeroAndTwoArePackedWhenTheTableChanges) {
  // Builds a 196-byte SECURE image. Names are 16-byte fields starting at byte 8 and passwords
  // start at byte 88, one per slot. Slot 0 holds admin/admin and slot 2, at 8+32 and 88+32, holds
  // carl/pw, while slot 1 is empty.
  std::vector<unsigned char> secure(196, 0);
  secure[2] = 5;
  auto put = [&](std::size_t offset, const std::string& text) { std::copy(text.begin(), text.end(), secure.begin() + offset); };
  put(8, "admin");
  put(88, "admin");
  secure[168] = 30;
  put(8 + 32, "carl");
  put(88 + 32, "pw");
  put(8 + 48, "");
  Devsim devsim({"--section", sectionArg("SECURE", secure), "--log-secrets"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Account"));
  QTreeWidget* list = on<QTreeWidget>(PageNumber::Account, 1284);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "carl");
  pick(list, 1);
  on<QPushButton>(PageNumber::Account, 1287)->click();
  on<QComboBox>(PageNumber::Account, 1294)->setCurrentIndex(2);
  on<QComboBox>(PageNumber::Account, 1291)->setCurrentIndex(3);
  on<QPushButton>(PageNumber::Account, 1288)->click();
  button(8001)->click();
  const std::string body = Body(devsim, "SECURE");
  EXPECT_EQ(Text(body, 8, 16), "admin");
  // After the edit carl is packed into slot 1, at bytes 24 and 104, and slot 2 is cleared.
  EXPECT_EQ(Text(body, 24, 16), "carl");
  EXPECT_EQ(Text(body, 104, 16), "pw");
  EXPECT_EQ(Text(body, 40, 16), "");
  EXPECT_EQ(Text(body, 120, 16), "");
  // The two combo picks show up in bytes 169 and 180.
  EXPECT_EQ(body[169], 10);
  EXPECT_EQ(static_cast<unsigned char>(body[180]), 60);
}

TEST_F(PagesApply, AP20TBitRateChangeIsSent) {
  Devsim devsim({"--model", "P20T"});
  ASSERT_TRUE(open(devsim));
  on<QComboBox>(PageNumber::Network, 1526)->setCurrentIndex(2);
  button(8001)->click();
  EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"IP"});
  // Combo index 2 is stored as 2 at byte 23 of the IP section, and no other option is sent.
  EXPECT_EQ(Body(devsim, "IP")[23], 2);
}

// The simulator listens on a port above 9999: pages opened and left alone keep it, and send nothing.
TEST_F(PagesApply, PagesOpenedUnchangedSendNothingOnEveryFamily) {
  for (const char* model : {"K41R", "K47R", "P20T", "H61N"}) {
    Devsim devsim({"--model", model});
    ASSERT_TRUE(open(devsim));
    ASSERT_GT(devsim.port(), 9999);
    // The result of select is ignored because not every family has all of these pages; H61N has no
    // DDNS, for example.
    for (const char* caption : {"Network", "DDNS", "Mail", "FTP", "Account"}) select(caption);
    button(8001)->click();
    // After the click the sheet's window is gone, no section was sent and no message box was
    // shown.
    EXPECT_EQ(sheet->window(), nullptr) << model;
    EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty()) << model;
    EXPECT_TRUE(boxTexts().empty()) << model;
  }
}

}  // namespace
