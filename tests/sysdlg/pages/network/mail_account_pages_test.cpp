/*
 * Tests of the Mail and Account pages in a full sheet against the simulated device, and of the
 * address dialog alone. answerAddress installs a handler on the fixture's dialog runner so the
 * next dialog a page opens is filled and accepted. The addresses and accounts helpers find the two
 * lists by page and control id. Account tests work in the page's edit area, then press APPLY and
 * read the SECURE section sent or the stored login settings.
 */
#include <gtest/gtest.h>

#include <QDialog>

#include "app/kernel_object.h"
#include "sysdlg/pages/network/mail_account_edit_dlg.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::CMailAccountEditDlg;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

class MailAccountPages : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  // The address dialog answers OK with this text.
  void answerAddress(const QString& address) {
    // The address is captured by value because the handler runs later, when a page button opens
    // the dialog; the dialog's result is what the runner returns.
    runner_->setHandler([address](QDialog& dialog) {
      auto& edit = dynamic_cast<CMailAccountEditDlg&>(dialog);
      edit.edit()->setText(address);
      edit.accept();
      return dialog.result();
    });
  }
  QTreeWidget* addresses() const { return on<QTreeWidget>(PageNumber::Mail, 1267); }
  QTreeWidget* accounts() const { return on<QTreeWidget>(PageNumber::Account, 1284); }
  void fillAccount(const QString& name, const QString& password, int lifeTime, int level) {
    type(on<QLineEdit>(PageNumber::Account, 1041), name);
    type(on<QLineEdit>(PageNumber::Account, 1042), password);
    on<QComboBox>(PageNumber::Account, 1291)->setCurrentIndex(lifeTime);
    on<QComboBox>(PageNumber::Account, 1294)->setCurrentIndex(level);
  }
};

TEST_F(MailAccountPages, AlarmAddressesAreAddedUpToFourAndEmptyOnesAreNot) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Mail"));
  // An empty answer adds no row, so the count still reads 0 before the four real addresses.
  answerAddress("");
  on<QPushButton>(PageNumber::Mail, 1118)->click();
  EXPECT_EQ(addresses()->topLevelItemCount(), 0);
  for (int i = 0; i < 4; ++i) {
    answerAddress(QString("user%1@example.test").arg(i));
    on<QPushButton>(PageNumber::Mail, 1118)->click();
  }
  EXPECT_EQ(addresses()->topLevelItemCount(), 4);
  // The fifth click must stop before any dialog opens: the runner's dialog count stays the same
  // and only the limit box appears.
  const auto dialogsBefore = runner_->dialogs().size();
  on<QPushButton>(PageNumber::Mail, 1118)->click();
  EXPECT_EQ(runner_->dialogs().size(), dialogsBefore);
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Max email account number is 4"});
  on<QPushButton>(PageNumber::Mail, 1117)->click();
  EXPECT_EQ(boxTexts().back(), "You should select a email address before press delete button");
}

TEST_F(MailAccountPages, AnAddressTooLongForTheDeviceIsRefusedWithItsTextKept) {
  CMailAccountEditDlg dialog("Add : ", "", nullptr);
  const QString fits = QString(19, 'a') + "@b.cd";  // "aaa… <aaa…@b.cd>" is 47 characters
  dialog.edit()->setText(fits);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // One more letter tips the stored form over the limit: the dialog refuses to close, keeps the
  // typed text in address() and shows exactly one box.
  CMailAccountEditDlg tooLong("Add : ", "", nullptr);
  tooLong.edit()->setText("b" + fits);
  tooLong.accept();
  EXPECT_NE(tooLong.result(), QDialog::Accepted);
  EXPECT_EQ(tooLong.address(), "b" + fits);
  EXPECT_EQ(boxTexts().size(), 1u);
}

// The device keeps the stored form in 47 bytes: letters that take two bytes each fill it at fewer
// than 47 letters, and the refusal says bytes are counted.
TEST_F(MailAccountPages, AnAddressIsMeasuredInBytesAndTheRefusalSaysSo) {
  // A letter that UTF-8 encodes in two bytes, so it counts once in the edit but twice in the
  // stored form.
  const QString e = QString::fromUtf8("\xC3\xA9");
  const QString twoByteLetters = e.repeated(10) + "@b.cd";  // 28 letters, 48 bytes stored
  CMailAccountEditDlg dialog("Add : ", "", nullptr);
  dialog.edit()->setText(twoByteLetters);
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_TRUE(boxTexts().front().contains("at most 47 bytes")) << boxTexts().front().toStdString();
  EXPECT_FALSE(boxTexts().front().contains("characters")) << boxTexts().front().toStdString();
  CMailAccountEditDlg fits("Add : ", "", nullptr);
  fits.edit()->setText(e.repeated(9) + "@b.cd");  // 46 bytes
  fits.accept();
  EXPECT_EQ(fits.result(), QDialog::Accepted);
}

TEST_F(MailAccountPages, AnAddressConfirmedAsItCameIsAcceptedThoughItsStoredFormIsTooLong) {
  const std::string loaded = std::string(24, 'a') + "@b.cd";  // its stored form has 57 characters
  // Accepted without edits, the dialog returns the loaded bytes as they came despite their length;
  // one typed letter makes it measure and refuse.
  CMailAccountEditDlg untouched("Edit : ", loaded, nullptr);
  untouched.accept();
  EXPECT_EQ(untouched.result(), QDialog::Accepted);
  EXPECT_EQ(untouched.addressBytes(), loaded);
  CMailAccountEditDlg changed("Edit : ", loaded, nullptr);
  changed.edit()->setText(QString::fromStdString(loaded + "x"));
  changed.accept();
  EXPECT_NE(changed.result(), QDialog::Accepted);
  EXPECT_EQ(boxTexts().size(), 1u);
}

TEST_F(MailAccountPages, VerifyNoGreysTheCredentials) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Mail"));
  // 1269 and 1268 form a radio pair: choosing 1269 disables the credential edits 1042 and 1043,
  // and choosing 1268 enables them again.
  on<QRadioButton>(PageNumber::Mail, 1269)->click();
  EXPECT_FALSE(on(PageNumber::Mail, 1042)->isEnabled());
  EXPECT_FALSE(on(PageNumber::Mail, 1043)->isEnabled());
  on<QRadioButton>(PageNumber::Mail, 1268)->click();
  EXPECT_TRUE(on(PageNumber::Mail, 1042)->isEnabled());
}

// A paste longer than what the device keeps is refused whole; one that fits goes in.
TEST_F(MailAccountPages, MailFromTakesWhatTheDeviceKeeps) {
  struct Case {
    const char* model;
    const char* firmware;
    int limit;
  };
  // Each case pairs a model and firmware with the most characters the From edit takes; K41R rises
  // from 15 to 42 between firmware 1026 and 1027.
  constexpr Case kCases[] = {{"K41R", "1026", 15}, {"K41R", "1027", 42}, {"K47R", "1003", 30}, {"K47R", "1002", 15}};
  for (const Case& c : kCases) {
    Devsim devsim({"--model", c.model, "--firmware", c.firmware});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Mail"));
    QLineEdit* from = on<QLineEdit>(PageNumber::Mail, 1045);
    const QString before = from->text();
    from->selectAll();
    // Inserting over a full selection replaces the whole text, so one character past the limit
    // must leave the earlier text, and exactly the limit must fill the edit.
    from->insert(QString(c.limit + 1, 'x'));
    EXPECT_EQ(from->text(), before) << c.model << " " << c.firmware;
    from->selectAll();
    from->insert(QString(c.limit, 'x'));
    EXPECT_EQ(from->text().size(), c.limit) << c.model << " " << c.firmware;
  }
}

TEST_F(MailAccountPages, AddingBeyondTheMaximumAndDeletingTheOwnAccountAreRefused) {
  // With two users allowed and two accounts present, adding is refused before the edit area opens,
  // and deleting row 0, the logged-in account, is refused with the list kept at 2.
  Devsim devsim({"--account", "bob:pw:10", "--max-users", "2"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Account"));
  type(on<QLineEdit>(PageNumber::Account, 1040), "2");
  on<QPushButton>(PageNumber::Account, 1285)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Add the account is failed"});
  EXPECT_FALSE(on(PageNumber::Account, 1041)->isVisibleTo(sheet->page(PageNumber::Account)));
  pick(accounts(), 0);
  on<QPushButton>(PageNumber::Account, 1286)->click();
  EXPECT_EQ(boxTexts().back(), "This account is that you login right now.It couldn't be delete");
  EXPECT_EQ(accounts()->topLevelItemCount(), 2);
}

TEST_F(MailAccountPages, EditingGreysTheSheetButtonsAndTheOwnAccountKeepsItsLevel) {
  Devsim devsim({"--account", "bob:pw:10"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Account"));
  pick(accounts(), 0);
  // 1287 opens the edit area, which greys EXIT, APPLY and the page's add button until 1288 closes
  // it; the own account stays SUPERVISOR though level index 3 was picked.
  on<QPushButton>(PageNumber::Account, 1287)->click();
  EXPECT_FALSE(button(8000)->isEnabled());
  EXPECT_FALSE(button(8001)->isEnabled());
  EXPECT_FALSE(on(PageNumber::Account, 1285)->isEnabled());
  fillAccount("admin", "admin", 5, 3);
  on<QPushButton>(PageNumber::Account, 1288)->click();
  EXPECT_TRUE(button(8001)->isEnabled());
  EXPECT_EQ(accounts()->topLevelItem(0)->text(1), "SUPERVISOR");
  // Typing 5 and pressing 1285 opens the edit area again and greys APPLY; switching to Mail closes
  // it and APPLY comes back.
  type(on<QLineEdit>(PageNumber::Account, 1040), "5");
  on<QPushButton>(PageNumber::Account, 1285)->click();
  EXPECT_FALSE(button(8001)->isEnabled());
  EXPECT_TRUE(select("Mail"));  // leaving closes the edit area
  EXPECT_TRUE(button(8001)->isEnabled());
}

TEST_F(MailAccountPages, DeletingAMiddleOrLastAccountRemovesItOnTheDevice) {
  for (int row : {1, 2}) {
    Devsim devsim({"--account", "bob:pw:10", "--account", "carl:pw2:0", "--log-secrets"});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Account"));
    pick(accounts(), row);
    on<QPushButton>(PageNumber::Account, 1286)->click();
    button(8001)->click();
    const auto sets = devsim.requestsTo("/SetSysCfg.cgi");
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].param("Option"), "SECURE");
    const std::string& body = sets[0].body;
    const std::string kept = row == 1 ? "carl" : "bob";
    // Whichever row is deleted, the SECURE body keeps admin at offset 8 and the remaining account
    // packed at offset 24, with zero bytes at 40 and 120.
    EXPECT_EQ(body.substr(8, 5), std::string("admin"));
    EXPECT_EQ(body.substr(24, kept.size() + 1), kept + std::string(1, '\0'));
    EXPECT_EQ(body[40], '\0') << row;
    EXPECT_EQ(body[120], '\0') << row;
  }
}

TEST_F(MailAccountPages, ARenamedOwnAccountLogsInWithItsNewNameOnlyAfterApply) {
  Devsim devsim({"--log-secrets"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Account"));
  pick(accounts(), 0);
  on<QPushButton>(PageNumber::Account, 1287)->click();
  fillAccount("boss", "new pass", 5, 0);
  on<QPushButton>(PageNumber::Account, 1288)->click();
  // Pressing 1288 changes only the page's list; the stored user name stays admin, and EXIT then
  // drops the rename with no request sent.
  EXPECT_EQ(app->CSettingINI.m_strUserName.get(), "admin");
  button(8000)->click();  // EXIT: nothing changes anywhere
  EXPECT_EQ(app->CSettingINI.m_strUserName.get(), "admin");
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());

  ASSERT_TRUE(reopen());
  ASSERT_TRUE(select("Account"));
  pick(accounts(), 0);
  on<QPushButton>(PageNumber::Account, 1287)->click();
  fillAccount("boss", "new pass", 5, 0);
  // The space typed in the password is dropped, so the edit and later the stored password read
  // newpass.
  EXPECT_EQ(on<QLineEdit>(PageNumber::Account, 1042)->text(), "newpass");
  on<QPushButton>(PageNumber::Account, 1288)->click();
  button(8001)->click();
  EXPECT_EQ(app->CSettingINI.m_strUserName.get(), "boss");
  EXPECT_EQ(app->CSettingINI.m_strPassword.get(), "newpass");
  // Only after APPLY do the stored user name and password change, and the device accepts a login
  // with them.
  EXPECT_TRUE(logIn(devsim, "boss", "newpass"));
}

}  // namespace
