/*
 * Tests the main window's SYSTEM CONFIG button against a device simulator, Devsim. The fixture
 * installs the real system dialog maker in SetUp and clears it in TearDown. Each test opens the
 * window, presses the button and then inspects the sheet. It finds the sheet's children by object
 * name and checks g_lpApp's fields, the message box texts held by windowBoxes and the requests
 * Devsim logged. restart runs TearDown and then SetUp, so a loop over cases starts each one on a
 * fresh window.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "mainwnd/session_window_fixture.h"
#include "mainwnd/system_dialog_maker.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"
#include "sysdlg/sheet/page_frame.h"
#include "sysdlg/sheet/sheet_window.h"
#include "sysdlg/sheet/system_dialog.h"

using tavix::sysdlg::MySystemDialog;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

constexpr int kConfigButtonId = 1006;

// "A(B,C) D" for the tree's items.
QString ButtonRender(QTreeWidgetItem* parent, QTreeWidget* tree) {
  QStringList items;
  // A null parent means the top level, whose items are joined with spaces; children are joined
  // with commas instead.
  const int count = parent ? parent->childCount() : tree->topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
    const QString children = ButtonRender(item, tree);
    // A leaf gives an empty string from the recursion, so it shows as its bare caption. For
    // example, Network with DDNS and Mail beside a childless Alarm renders as "Network(DDNS,Mail)
    // Alarm".
    items << (children.isEmpty() ? item->text(0) : item->text(0) + "(" + children + ")");
  }
  return items.join(parent ? "," : " ");
}

class SystemConfigButton : public tavix::test::SessionWindowFixture {
 protected:
  void SetUp() override {
    SessionWindowFixture::SetUp();
    // Without this maker the press would not build a MySystemDialog, and sheet() would stay null.
    tavix::mainwnd::SetSystemDialogMaker(tavix::sysdlg::OpenSystemDialog);
  }
  void TearDown() override {
    SessionWindowFixture::TearDown();
    tavix::mainwnd::SetSystemDialogMaker({});
    // Runs any pending deleteLater calls, so widgets from one case are gone before the next SetUp.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Opens the main window on a live stream and presses SYSTEM CONFIG.
  void openSheet(const Devsim& devsim) {
    // An ASSERT here returns only from this helper, so the caller must still check sheetWindow()
    // itself.
    ASSERT_TRUE(devsim.started());
    open(devsim, false);
    // Pressing while this flag is 0 gives "You should connect the video server first" and no
    // sheet.
    g_lpApp->f_StreamAlive = 1;
    press(kConfigButtonId);
  }
  // This is null when no dialog is open or it is some other type; sheetWindow() then yields null
  // as well.
  MySystemDialog* sheet() const { return dynamic_cast<MySystemDialog*>(g_lpApp->lp_SystemDialog); }
  QDialog* sheetWindow() const { return sheet() ? sheet()->window() : nullptr; }
  QTreeWidget* tree() const { return sheetWindow()->findChild<QTreeWidget*>("32494"); }
  // Sheet buttons are named by their decimal id: 8000 is Exit, 8001 is Apply and 8002 is Reboot.
  QPushButton* sheetButton(int id) const { return sheetWindow()->findChild<QPushButton*>(QString::number(id)); }
  bool select(const QString& caption) const {
    // Walks every item depth first and takes the first caption that matches. It returns false if
    // the tree refused the change, as it does while a page holds invalid input.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->text(0) == caption) {
        tree()->setCurrentItem(*it);
        return tree()->currentItem() == *it;
      }
    return false;
  }
  QString caption() const { return sheetWindow()->findChild<tavix::sysdlg::PageFrame*>("65535")->captionText(); }
  std::vector<QString> boxes() const { return windowBoxes->texts(); }
  void restart() {
    TearDown();
    SetUp();
  }
};

TEST_F(SystemConfigButton, OpensTheFamilysTreeAndButtons) {
  struct Case {
    std::vector<std::string> args;
    const char* tree;
    bool apply, reboot;
    const char* banner;
  };
  const Case kCases[] = {
      {{"--model", "K41R"},
       "Network(DDNS,Mail,FTP) DVR(Device,Detection,Network Backup,Search List,Timer Record,Date,Record Setting) Alarm "
       "General(Account,Online User Info,File Path)",
       true, false, "16CH DVR"},
      {{"--model", "K41R", "--link-device", "19"},
       "Network(DDNS,Mail,FTP) DVR(Device,Detection,Network Backup,Search List,Timer Record,Date,Record Setting) "
       "Alarm(Alarm List) General(Account,Online User Info,File Path)",
       true, false, "16CH DVR"},
      {{"--model", "K47R", "--firmware", "1010"},
       "Network(DDNS,Mail,FTP,Server Time Config) Alarm(Alarm List) General(Account,Peripheral,Online User Info,File Path)",
       true, true, "Video Server"},
      {{"--model", "P20T", "--firmware", "1010"},
       "Network(DDNS,Mail,FTP,Server Time Config) Alarm(Alarm List) General(Account,Online User Info,File Path)", true,
       true, "Video Server"},
      {{"--model", "H61N", "--firmware", "1010"}, "Network(Mail,FTP) Alarm General(Account,Online User Info,File Path)",
       true, false, "DVR Setting"},
  };
  for (const auto& c : kCases) {
    // Each case needs its own window, since the previous case leaves its sheet open.
    restart();
    Devsim devsim(c.args);
    openSheet(devsim);
    ASSERT_NE(sheetWindow(), nullptr) << c.tree;
    EXPECT_TRUE(g_lpApp->f_SystemDialogOpen) << c.tree;
    EXPECT_EQ(ButtonRender(nullptr, tree()), c.tree);
    EXPECT_EQ(sheetWindow()->windowTitle(), "System setting");
    EXPECT_NE(sheetButton(8000), nullptr) << c.tree;
    EXPECT_EQ(sheetButton(8001) != nullptr, c.apply) << c.tree;
    EXPECT_EQ(sheetButton(8002) != nullptr, c.reboot) << c.tree;
    EXPECT_EQ(tavix::sysdlg::BannerTextOf(g_lpApp->str_ProductID.get()), c.banner);
    // Network, page 0, is shown from the opening.
    EXPECT_EQ(tree()->currentItem()->text(0), "Network") << c.tree;
    EXPECT_TRUE(boxes().empty()) << c.tree;
  }
}

TEST_F(SystemConfigButton, ASecondPressClosesAndAThirdOpensAFreshSheet) {
  Devsim devsim;
  openSheet(devsim);
  ASSERT_NE(sheet(), nullptr);
  // Counts the fetches made so far, so the reopen below can be shown to fetch again.
  const std::size_t fetches = devsim.requestsTo("/GetSysCfg.cgi").size();
  press(kConfigButtonId);
  EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
  press(kConfigButtonId);
  ASSERT_NE(sheetWindow(), nullptr);
  EXPECT_TRUE(g_lpApp->f_SystemDialogOpen);
  // A fresh sheet on a fresh fetch.
  EXPECT_GT(devsim.requestsTo("/GetSysCfg.cgi").size(), fetches);
}

TEST_F(SystemConfigButton, ExitEndsTheWindowAndKeepsTheSheetUntilTheNextPress) {
  Devsim devsim;
  openSheet(devsim);
  sheetButton(8000)->click();
  ASSERT_NE(sheet(), nullptr);
  // Exit drops only the window; the MySystemDialog object stays until the next press.
  EXPECT_EQ(sheet()->window(), nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
  // The flag is down, so the press opens a new sheet at once.
  press(kConfigButtonId);
  ASSERT_NE(sheetWindow(), nullptr);
  EXPECT_TRUE(g_lpApp->f_SystemDialogOpen);
}

TEST_F(SystemConfigButton, TheWindowSystemsCloseEndsTheWindow) {
  Devsim devsim;
  openSheet(devsim);
  sheetWindow()->close();
  EXPECT_EQ(sheet()->window(), nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
}

TEST_F(SystemConfigButton, NeedsAStreamAndTheConfiguration) {
  {
    Devsim devsim;
    // The stream flag is never set here, so the press stops before any fetch.
    open(devsim, false);
    press(kConfigButtonId);
    EXPECT_EQ(boxes(), std::vector<QString>{"You should connect the video server first"});
    EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr);
  }
  restart();
  // Makes the simulator answer the configuration fetch with status 500.
  Devsim devsim({"--fault", "/GetSysCfg.cgi=status-500"});
  openSheet(devsim);
  EXPECT_EQ(boxes(), std::vector<QString>{"Get config Error!! Please Try again!!"});
  EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
}

TEST_F(SystemConfigButton, AnFtpPortChangeGoesToTheDeviceAndComesBack) {
  Devsim devsim;
  openSheet(devsim);
  ASSERT_TRUE(select("FTP"));
  EXPECT_EQ(caption(), "FTP");
  auto* port = sheet()->page(PageNumber::Ftp)->control<QLineEdit>(1042);
  // setText does not emit textEdited, so the user's edit is imitated by emitting it by hand.
  port->setText("");
  emit port->textEdited("");
  // An empty port makes the tree refuse to move to another page.
  EXPECT_FALSE(select("Mail"));
  sheetButton(8001)->click();
  // There are two identical messages and no set request, so neither the page switch nor Apply got
  // past the empty port.
  EXPECT_EQ(boxes(), (std::vector<QString>{"You should type the port number", "You should type the port number"}));
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
  port->setText("2121");
  emit port->textEdited("2121");
  sheetButton(8001)->click();
  EXPECT_EQ(sheet()->window(), nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
  ASSERT_EQ(devsim.requestsTo("/SetSysCfg.cgi").size(), 1u);
  // Reopening fetches the configuration again, which shows the saved port came back from the
  // device.
  press(kConfigButtonId);
  ASSERT_TRUE(select("FTP"));
  EXPECT_EQ(sheet()->page(PageNumber::Ftp)->control<QLineEdit>(1042)->text(), "2121");
}

TEST_F(SystemConfigButton, TheRecordListsNoticeShowsTheNetworkBackupItem) {
  Devsim devsim;
  openSheet(devsim);
  auto* window = dynamic_cast<tavix::sysdlg::SheetWindow*>(sheetWindow());
  ASSERT_NE(window, nullptr);
  // The message is posted rather than sent, so the test must process events until the tree moves.
  tavix::platform::postMessage(window->handle(), WM_SHOW_BACKUP_PAGE, 0, 0);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return tree()->currentItem()->text(0) == "Network Backup"; }));
  EXPECT_EQ(caption(), "DVR-Network Backup");
  ASSERT_TRUE(select("Record Setting"));
  EXPECT_EQ(caption(), "DVR-Record");
  ASSERT_TRUE(select("Alarm"));
  EXPECT_EQ(caption(), "Alarm");
}

TEST_F(SystemConfigButton, RebootAsksTheDeviceAndKeepsTheSheetOpen) {
  // These are the two models whose sheet has a Reboot button, as in the first test's cases.
  for (const char* model : {"K47R", "P20T"}) {
    restart();
    Devsim devsim({"--model", model, "--firmware", "1010"});
    openSheet(devsim);
    sheetButton(8002)->click();
    // No answer is read, so the simulator may log the request after the click returned.
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return devsim.requestsTo("/Reboot.cgi").size() == 1; })) << model;
    // The session's cookie and nothing else.
    const std::string target = devsim.requestsTo("/Reboot.cgi")[0].target;
    // An rfind at position 0 that returns 0 is a prefix check.
    EXPECT_EQ(target.rfind("/Reboot.cgi?Cookie=", 0), 0u) << target;
    // With no '&', the cookie is the only query parameter.
    EXPECT_EQ(target.find('&'), std::string::npos) << target;
    EXPECT_NE(sheet()->window(), nullptr) << model;
    EXPECT_TRUE(boxes().empty()) << model;
    // A device that cannot be reached refuses it.
    g_lpApp->CSettingINI.m_strServerName.set("127.0.0.3");
    sheetButton(8002)->click();
    EXPECT_EQ(boxes(), std::vector<QString>{"Send command timeout"}) << model;
    EXPECT_NE(sheet()->window(), nullptr) << model;
  }
}

TEST_F(SystemConfigButton, ADisconnectDeletesAnOpenSheet) {
  Devsim devsim;
  openSheet(devsim);
  // With the session marked active, pressing 1002 ends it, and the open sheet must be deleted with
  // it.
  g_lpApp->f_SessionActive = 1;
  press(1002);
  EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
}

}  // namespace
