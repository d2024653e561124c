// Every box of every window and of every page of every family holds the input-method rule: a box
// keeps the window system's input method only if it takes free text, and those boxes are listed in
// the one table below. Every other box (digits, addresses, dates and times) answers that it takes
// none, so a dead key types nothing there and the key after it arrives as typed. A read-only box
// takes no input method at all, and composed text sent to it leaves its text as it was.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/session_globals.h"
#include "burn/cd_writer.h"
#include "login/address_book_dialog.h"
#include "login/address_book_list_dialog.h"
#include "login/application_info_dialog.h"
#include "login/buzzer_dialog.h"
#include "login/confirm_authority_dialog.h"
#include "login/connecting_wait_dialog.h"
#include "login/copy_program_dialog.h"
#include "login/device_search_dialog.h"
#include "login/login_dialog.h"
#include "login/mpeg4_stream_setting_dialog.h"
#include "login/upgrade_dialog.h"
#include "mainwnd/color_adjust_dialog.h"
#include "mainwnd/select_ptz_dialog.h"
#include "net/discovery_exchange.h"
#include "platform/local_address.h"
#include "settings/ini_settings.h"
#include "settings/temp_folder.h"
#include "sysdlg/sheet/family_pages.h"
#include "sysdlg/sheet/nested_dialogs.h"
#include "sysdlg/sheet/page_context_fixture.h"
#include "sysdlg/sheet/page_rows.h"
#include "support/discovery_loopback.h"
#include "support/loopback_client.h"
#include "support_qt/input_method_answer.h"

using namespace tavix::sysdlg;

namespace {

// The boxes that keep the input method, by window (a page's class, a dialog's name) and the box's
// object name, with what each takes. A box missing here takes its keys without it.
struct FreeTextBox {
  std::string window;
  std::string box;
  const char* takes;
};
const FreeTextBox kFreeTextBoxes[] = {
    {"NetworkConfigPage", "1043", "PPPoE user name"},
    {"NetworkConfigPage", "1044", "PPPoE password"},
    {"MailPropertyPage", "1044", "mail server (a device text)"},
    {"MailPropertyPage", "1045", "sender's mail address (a device text)"},
    {"MailPropertyPage", "1042", "mail user name"},
    {"MailPropertyPage", "1043", "mail password"},
    {"FTPPropertyPage", "1040", "FTP user name"},
    {"FTPPropertyPage", "1043", "FTP password"},
    {"FTPPropertyPage", "1283", "FTP server (a device text)"},
    {"FTPPropertyPage", "1285", "FTP directory (a path)"},
    {"AccountPropertyPage", "1041", "user name"},
    {"AccountPropertyPage", "1042", "password"},
    {"ToolBoxPropertyPage", "1474", "title"},
    {"ToolBoxPropertyPage", "1475", "channel 1 title"},
    {"ToolBoxPropertyPage", "1476", "channel 2 title"},
    {"RecordPage", "1040", "recording folder (a path)"},
    {"RecordPage", "1041", "snapshot folder (a path)"},
    {"CSNTPPage", "1040", "time server (a device text)"},
    {"CDNSPage", "1040", "DDNS user name"},
    {"CDNSPage", "1041", "DDNS password"},
    {"CDNSPage", "1042", "DDNS domain (a device text)"},
    {"camera edit", "1439", "camera title"},
    {"mail address", "1040", "mail address (a device text)"},
    {"write cd", "1041", "file name"},
    {"LoginDialog", "1040", "user name"},
    {"LoginDialog", "1043", "password"},
    {"address book", "1238", "user name"},
    {"address book", "1239", "comment"},
    {"confirm authority", "1040", "user name"},
    {"confirm authority", "1043", "password"},
};

bool IsFreeText(const std::string& window, const std::string& box) {
  return std::any_of(std::begin(kFreeTextBoxes), std::end(kFreeTextBoxes),
                     [&](const FreeTextBox& row) { return row.window == window && row.box == box; });
}

// Runs `ask` on the box as if enabled. A disabled box (or one in a disabled group) may be enabled
// later, and it must then keep the rule.
template <typename Ask>
auto AskWhenEnabled(QWidget& box, Ask ask) {
  std::vector<QWidget*> disabled;
  for (QWidget* w = &box; w; w = w->parentWidget())
    if (w->testAttribute(Qt::WA_Disabled)) disabled.push_back(w);
  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) (*it)->setEnabled(true);
  const auto answer = ask();
  for (QWidget* w : disabled) w->setEnabled(false);
  return answer;
}

// Whether the window system hands the box's keys to its input method.
bool TakesInputMethodWhenEnabled(QWidget& box) {
  return AskWhenEnabled(box, [&] { return tavix::test::TakesInputMethod(box); });
}

// What is wrong with a read-only box, or nothing: it must say it takes no input method, keep
// Qt::WA_InputMethodEnabled off, and keep its text when the input method sends it a composed letter.
std::string ReadOnlyBoxFault(QWidget& box) {
  if (box.testAttribute(Qt::WA_InputMethodEnabled)) return "has Qt::WA_InputMethodEnabled on";
  if (TakesInputMethodWhenEnabled(box)) return "takes the input method";
  return AskWhenEnabled(box, [&]() -> std::string {
    const QString shown = tavix::test::BoxText(box);
    tavix::test::ComposeDeadCircumflexE(box);
    const QString after = tavix::test::BoxText(box);
    return after == shown ? "" : "took composed text (\"" + after.toStdString() + "\")";
  });
}

bool IsReadOnly(QWidget& box) {
  if (auto* edit = qobject_cast<QLineEdit*>(&box)) return edit->isReadOnly();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(&box)) return edit->isReadOnly();
  if (auto* edit = qobject_cast<QTextEdit*>(&box)) return edit->isReadOnly();
  return qobject_cast<QAbstractSpinBox*>(&box)->isReadOnly();
}

// The boxes of a window: its line edits (but a spin box's own, which the spin box answers for), its
// plain and rich text editors, and its spin boxes, date and time editors; read-only ones too.
std::vector<QWidget*> Boxes(QWidget& window) {
  std::vector<QWidget*> boxes;
  for (QLineEdit* edit : window.findChildren<QLineEdit*>())
    if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) boxes.push_back(edit);
  for (QPlainTextEdit* edit : window.findChildren<QPlainTextEdit*>()) boxes.push_back(edit);
  for (QTextEdit* edit : window.findChildren<QTextEdit*>()) boxes.push_back(edit);
  for (QAbstractSpinBox* spin : window.findChildren<QAbstractSpinBox*>()) boxes.push_back(spin);
  return boxes;
}

class BoxesInputMethod : public tavix::test::PageContextFixture {
 protected:
  // Some windows start a request as they are built (the upgrade window asks the device for its
  // version, the device search sends its search): every address they may reach is on loopback, the
  // device at a port nothing listens on and the search at ports nothing answers on.
  BoxesInputMethod() {
    app->CSettingINI.m_strServerName.set("127.0.0.1");
    app->CSettingINI.m_wWebPort = tavix::testsupport::closedLoopbackPort();
    tavix::platform::setLocalIpv4("127.0.0.1");
    LocalIpAddress.set("127.0.0.1");
    tavix::net::SetDiscoverySettings(search_.settings());
  }
  ~BoxesInputMethod() override { tavix::net::SetDiscoverySettings(previousSearch_); }

  // Holds every box of the window against the table; `where` names the family for a page.
  void check(QWidget& window, const std::string& name, const std::string& where = {}) {
    for (QWidget* box : Boxes(window)) {
      const std::string id = box->objectName().toStdString();
      const bool freeText = IsFreeText(name, id);
      seen_.insert(name + "/" + id);
      std::string fault;
      if (IsReadOnly(*box)) {
        fault = freeText ? "is read-only but listed as free text" : ReadOnlyBoxFault(*box);
      } else if (TakesInputMethodWhenEnabled(*box) != freeText) {
        fault = freeText ? "takes free text but refuses the input method" : "takes the input method";
      }
      if (fault.empty()) continue;
      ADD_FAILURE() << where << name << " box \"" << id << "\" (" << box->metaObject()->className() << ") " << fault;
    }
  }

  // Every row of the table names a box some window has, so the table holds no stale row.
  void expectEveryRowSeen(const std::set<std::string>& windows) {
    for (const FreeTextBox& row : kFreeTextBoxes) {
      if (windows.count(row.window) == 0) continue;
      EXPECT_EQ(seen_.count(row.window + "/" + row.box), 1u) << row.window << " " << row.box;
    }
  }

  std::set<std::string> seen_;

 private:
  tavix::testsupport::DiscoveryLoopback search_;
  tavix::net::DiscoverySettings previousSearch_ = tavix::net::CurrentDiscoverySettings();
};

// The pages a family's sheet holds, and after them the pages no family holds, built on the first
// family.
std::vector<std::pair<const char*, std::vector<PageNumber>>> FamilyPageLists() {
  std::vector<std::pair<const char*, std::vector<PageNumber>>> lists;
  std::set<PageNumber> held;
  for (const char* model : {"K41R", "K47R", "P20T", "H61N"}) {
    lists.push_back({model, SheetPagesOf(model, true)});
    held.insert(lists.back().second.begin(), lists.back().second.end());
  }
  std::vector<PageNumber> unheld;
  for (const PageRow& row : kPageRows)
    if (held.count(row.number) == 0) unheld.push_back(row.number);
  lists.push_back({"K41R", unheld});
  return lists;
}

TEST_F(BoxesInputMethod, EveryBoxOfEveryPageOfEveryFamilyKeepsTheRule) {
  std::set<std::string> windows;
  for (const auto& [model, pages] : FamilyPageLists()) {
    app->str_ProductID.set(model);
    snapshot = LoadPagesFromConfig(sections, *app);
    for (PageNumber number : pages) {
      const PageParts& parts = PartsOf(number);
      if (parts.makePage == nullptr) continue;
      auto record = parts.makeRecord(*app);
      std::unique_ptr<ConfigPage> page(parts.makePage(*record, context, nullptr));
      page->load();
      const std::string name(RowOf(number).className);
      windows.insert(name);
      check(*page, name, std::string(model) + " ");
    }
  }
  expectEveryRowSeen(windows);
}

struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

TEST_F(BoxesInputMethod, EveryBoxOfEveryWindowKeepsTheRule) {
  tavix::test::TempFolder folder;
  CCDWriter writer;
  CIniSettings settings;
  std::vector<WindowCase> windows = {
      {"LoginDialog", [] { return std::make_unique<LoginDialog>(); }},
      {"address book", [&folder] { return std::make_unique<CAddressBookDialog>(nullptr, folder.path() / "IP.dat"); }},
      {"address book list", [] { return std::make_unique<CAddressBookListDialog>(); }},
      {"device search", [] { return std::make_unique<CDeviceSearchDialog>(); }},
      {"stream setting", [] { return std::make_unique<CMpeg4StreamSettingDialog>(); }},
      {"confirm authority", [] { return std::make_unique<CConfirmAuthorityDialog>(); }},
      {"upgrade", [] { return std::make_unique<CUpgradeFWDlg>(); }},
      {"application info", [] { return std::make_unique<CApplicationInfoDialog>(); }},
      {"connecting wait", [] { return std::make_unique<CConnectingWaitDialog>(); }},
      {"copy program", [] { return std::make_unique<CCopyProgramDlg>(nullptr, "", "", std::vector<tavix::app::ProgramCopyItem>{}); }},
      {"buzzer", [] { return std::make_unique<CBuzzerDialog>(nullptr, [](const CCgiQuery&) {}); }},
      {"colour adjust", [] {
         return std::make_unique<CColorAdjustDlg>(nullptr, tavix::mainwnd::ColorFamily::Plain, tavix::mainwnd::ColorValues{10, 20, 30});
       }},
      {"select ptz", [] { return std::make_unique<CSelectPtzDlg>(nullptr, 3, false, 1.0f); }},
  };
  for (tavix::test::DialogCase& nested : tavix::test::NestedDialogs(device, writer, settings))
    windows.push_back({nested.name, [this, make = nested.make] { return std::unique_ptr<QWidget>(make(*app)); }});
  std::set<std::string> names;
  for (const WindowCase& c : windows) {
    std::unique_ptr<QWidget> window = c.make();
    names.insert(c.name);
    check(*window, c.name);
  }
  expectEveryRowSeen(names);
}

}  // namespace
