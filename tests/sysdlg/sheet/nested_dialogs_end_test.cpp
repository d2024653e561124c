// Dialogs opened from the sheet's pages close, and stop what they run, before the sheet ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/modal_runner.h"
#include "settings/temp_folder.h"
#include "sysdlg/sheet/sheet_fixture.h"
#include "sysdlg/sheet/staying_dialogs.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

using tavix::test::StayingDialogs;

// Installs a StayingDialogs modal runner for the fixture's life and restores the runner it
// replaced when the fixture is destroyed.
class NestedDialogsEnd : public ::testing::Test, public tavix::test::SheetFixture {
 public:
  NestedDialogsEnd() {
    // setModalRunner returns the runner it replaces, which the destructor puts back.
    previousRunner_ = tavix::gui::setModalRunner(dialogs);
    // Downloads such as the network backup write into the test's temporary folder.
    app->CSettingINI.m_strNetworkFileDirectory.set(folder.path().string());
    app->CSettingINI.m_wSearchListMaxNumber = 128;
  }
  ~NestedDialogsEnd() override { tavix::gui::setModalRunner(previousRunner_); }

  // Typed lookup of a page's control by its id, usable from the openers' lambdas.
  template <typename T>
  T* on(PageNumber page, int id) const {
    return control<T>(page, id);
  }
  // Selects and marks the first row of the list, then clicks the edit button so the editor opens
  // on that row. A failed assertion returns only from editRow, not from the test.
  void editRow(PageNumber page, int list, int edit) const {
    auto* rows = on<QTreeWidget>(page, list);
    ASSERT_NE(rows, nullptr);
    rows->setCurrentItem(rows->topLevelItem(0));
    rows->topLevelItem(0)->setSelected(true);
    on<QPushButton>(page, edit)->click();
  }

  // The test replaces this with a fresh runner for each opener.
  std::shared_ptr<StayingDialogs> dialogs = std::make_shared<StayingDialogs>();
  tavix::test::TempFolder folder;

 private:
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
};

// The requests the simulator received (its notes on the backup stream's end aside).
std::vector<std::string> Requests(const Devsim& devsim) {
  std::vector<std::string> paths;
  for (const auto& request : devsim.requests())
    if (request.path.starts_with('/')) paths.push_back(request.path);
  return paths;
}

// How one nested dialog is reached: its name for messages, the sheet item whose page holds it, and
// the action that opens it.
struct Opener {
  const char* name;
  const char* item;
  std::function<void(NestedDialogsEnd&, const Devsim&)> open;
  std::function<void(QDialog&, const Devsim&)> beforeTheEnd;  // waits for what the dialog runs
  // What the dialog's Cancel asks of the device as the sheet's end closes it; nothing else is sent.
  std::vector<std::string> cancels = {};
};

// Each nested dialog is opened while a fresh sheet is on screen, and the sheet is released from
// inside the dialog's modal run. The dialog must close under it, the sheet window must go away,
// and only the listed cancel requests may follow.
TEST_F(NestedDialogsEnd, EveryNestedDialogClosesBeforeTheSheetEnds) {
  const std::vector<Opener> kOpeners = {
      {"Device editor", "Device", [](NestedDialogsEnd& t, const Devsim&) { t.editRow(PageNumber::Device, 1404, 1119); },
       {}},
      {"DVR editor", "DVR", [](NestedDialogsEnd& t, const Devsim&) { t.editRow(PageNumber::Camera, 1425, 1068); }, {}},
      {"Detection editor", "Detection",
       [](NestedDialogsEnd& t, const Devsim&) { t.editRow(PageNumber::Detection, 1413, 1068); }, {}},
      {"mail-address editor", "Mail",
       [](NestedDialogsEnd& t, const Devsim&) { t.on<QPushButton>(PageNumber::Mail, 1118)->click(); }, {}},
      {"server log", "General",
       [](NestedDialogsEnd& t, const Devsim&) {
         auto* limit = t.on<QLineEdit>(PageNumber::General, 1042);
         limit->setText("300");
         // setText does not emit textEdited, so the signal is sent by hand for the page to take
         // the new limit.
         emit limit->textEdited("300");
         t.on<QPushButton>(PageNumber::General, 1068)->click();
         // The log dialog opens only after the event loop runs, so the opener waits until the
         // runner has recorded a shown dialog.
         EXPECT_TRUE(tavix::test::processEventsUntil([&t] { return !t.dialogs->names.empty(); }));
       },
       {}},
      {"record list", "Search List",
       [](NestedDialogsEnd& t, const Devsim&) { t.on<QPushButton>(PageNumber::SearchList, 1068)->click(); }, {}},
      {"backup dialog", "Network Backup",
       [](NestedDialogsEnd& t, const Devsim& devsim) {
         // Sets how the simulator serves the backup stream before the download starts.
         devsim.setControl("backup data:100 hold data:100 end\n");
         t.on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
       },
       [](QDialog&, const Devsim& devsim) {
         // The download is under way when the sheet goes.
         EXPECT_TRUE(tavix::test::processEventsUntil([&] { return !devsim.requestsTo("/NetworkBk.cgi").empty(); }));
       },
       {"/CancelNB.cgi"}},
  };
  for (const Opener& opener : kOpeners) {
    // A new simulator per opener, so each opener's requests are counted alone.
    Devsim devsim({"--model", "K41R", "--firmware", "1060", "--log-count", "5"});
    ASSERT_TRUE(open(devsim)) << opener.name;
    ASSERT_TRUE(select(opener.item)) << opener.name;
    // A fresh runner starts each opener with no recorded names and closedUnderIt unset.
    dialogs = std::make_shared<StayingDialogs>();
    tavix::gui::setModalRunner(dialogs);
    // The QPointer becomes null when the window is destroyed, which is how the sheet's end is
    // detected.
    const QPointer<QDialog> window = sheet->window();
    std::size_t requestsAtEnd = 0;
    // Runs while the nested dialog is shown. It waits for the dialog's work, counts the requests
    // so far, then ends the sheet from under the dialog.
    dialogs->whileShown = [&](QDialog& dialog) {
      if (opener.beforeTheEnd) opener.beforeTheEnd(dialog, devsim);
      requestsAtEnd = Requests(devsim).size();
      // release() gives up the pointer so the fixture does not end the sheet again, and Release()
      // starts the sheet's end.
      sheet.release()->Release();
    };
    // By the time this returns, the runner has shown the dialog and whileShown has already
    // released the sheet.
    opener.open(*this, devsim);
    ASSERT_EQ(dialogs->names.size(), 1u) << opener.name;
    EXPECT_TRUE(dialogs->closedUnderIt) << opener.name;
    // A sheet that stays stops the openers here: each would wait out the ceiling, together past
    // the test's time-out.
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window.isNull(); })) << opener.name;
    for (QWidget* shown : QApplication::topLevelWidgets())
      EXPECT_FALSE(shown->isVisible()) << opener.name << ": " << shown->objectName().toStdString();
    const std::vector<std::string> requests = Requests(devsim);
    // The lower of the two counts is used so the slice start never passes the end of the list.
    const auto atEnd = static_cast<std::ptrdiff_t>(std::min(requestsAtEnd, requests.size()));
    EXPECT_EQ(std::vector<std::string>(requests.begin() + atEnd, requests.end()), opener.cancels) << opener.name;
    // No message box may be raised while the sheet ends.
    EXPECT_TRUE(boxTexts().empty()) << opener.name;
  }
}

}  // namespace
