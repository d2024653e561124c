/*
 * Tests the General page: firmware and MAC labels, the controls each model and firmware shows, and
 * sending the title and names. It also covers the turbo step's stored form, the log-limit clamp,
 * and the Server Log download with its cancel and clear. The fixture swaps in a recording message
 * box service for each test's lifetime so questions can be answered and counted. The download runs
 * on a worker that reports back by window message, and tests poll events until the page stops
 * downloading and the progress bar hides.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include "app/kernel_object.h"
#include "gui/window_message_bridge.h"
#include "platform/window_message_ids.h"
#include "sysdlg/pages/general/general_page.h"
#include "sysdlg/server_log/server_log_dialogs.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// A missing progress status counts as hidden.
bool ProgressShown() {
  const auto status = tavix::sysdlg::CurrentProgressStatus();
  return status && status->shown();
}

constexpr int kServerLogButton = 1068;

class GeneralPage : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  // The recording service replaces the current one here, and the destructor puts the previous one
  // back so later tests see the original.
  GeneralPage() : questions_(std::make_shared<tavix::gui::RecordingMessageBoxService>()) {
    previousBoxes_ = tavix::gui::setMessageBoxService(questions_);
  }
  ~GeneralPage() override { tavix::gui::setMessageBoxService(previousBoxes_); }

  bool openGeneral(const Devsim& devsim) { return open(devsim) && select("General"); }
  tavix::sysdlg::ToolBoxPropertyPage* page() const {
    return dynamic_cast<tavix::sysdlg::ToolBoxPropertyPage*>(sheet->page(PageNumber::General));
  }
  bool visible(int id) const { return on(PageNumber::General, id)->isVisibleTo(page()); }
  QPushButton* logButton() const { return on<QPushButton>(PageNumber::General, kServerLogButton); }
  // Presses "Server Log" and waits until the download has ended.
  bool download() {
    logButton()->click();
    // Fails if the poll gives up while the page still reports a download.
    return tavix::test::processEventsUntil([this] { return !page()->downloading(); });
  }
  std::vector<std::string> states(const Devsim& devsim) const {
    std::vector<std::string> seen;
    // The STATE parameter of each log request in order, with "" where it is absent.
    for (const auto& request : devsim.requestsTo("/Getlog.cgi")) seen.push_back(request.param("STATE").value_or(""));
    return seen;
  }
  // Records the log dialog the page runs: its class and rows.
  void recordDialogs() {
    // Records the list's row count (-1 when there is no list), its first row's column 1 and its
    // column count, then returns 0 as the dialog's result.
    runner_->setHandler([this](QDialog& dialog) {
      auto* list = dialog.findChild<QTreeWidget*>("1435");
      rows_ = list ? list->topLevelItemCount() : -1;
      if (list && list->topLevelItemCount() > 0) firstRow_ = list->topLevelItem(0)->text(1);
      columns_ = list ? list->columnCount() : 0;
      return 0;
    });
  }

  std::shared_ptr<tavix::gui::RecordingMessageBoxService> questions_;
  std::shared_ptr<tavix::gui::MessageBoxService> previousBoxes_;
  int rows_ = -1;
  int columns_ = 0;
  QString firstRow_;
};

TEST_F(GeneralPage, ShowsFirmwareMacAndTheControlsOfTheModel) {
  struct Case {
    const char* model;
    const char* firmware;
    bool log, title, names;
  };
  constexpr Case kCases[] = {{"K47R", "1005", false, true, false}, {"K47R", "1009", true, true, false},
                             {"K47R", "1010", true, true, true},   {"H61N", "1046", false, false, false},
                             {"P20T", "1046", true, false, false}, {"K41R", "1046", true, true, false}};
  for (const Case& c : kCases) {
    Devsim devsim({"--model", c.model, "--firmware", c.firmware});
    ASSERT_TRUE(openGeneral(devsim)) << c.model;
    EXPECT_EQ(on<QLabel>(PageNumber::General, 1305)->text(),
              QString("%1.%2.%3.%4").arg(c.firmware[0]).arg(c.firmware[1]).arg(c.firmware[2]).arg(c.firmware[3]));
    EXPECT_EQ(on<QLabel>(PageNumber::General, 1316)->text(), "00:E0:A1:B2:C3:D4");
    // Plain text, so strings from the device are never read as rich text.
    for (int id : {1305, 1316}) EXPECT_EQ(on<QLabel>(PageNumber::General, id)->textFormat(), Qt::PlainText) << id;
    // On K47R the log controls show from firmware 1009 and the name boxes from 1010; H61N shows
    // neither the log nor the title, and P20T shows the log without the title.
    for (int id : {1068, 1443, 1042}) EXPECT_EQ(visible(id), c.log) << c.model << c.firmware << " " << id;
    for (int id : {1473, 1474}) EXPECT_EQ(visible(id), c.title) << c.model << c.firmware << " " << id;
    for (int id : {1504, 1505, 1475, 1476}) EXPECT_EQ(visible(id), c.names) << c.model << c.firmware << " " << id;
  }
}

TEST_F(GeneralPage, AChangedTitleReachesTheDeviceAndTheMainWindowAndAnUntouchedPageSendsNothing) {
  {
    Devsim devsim({"--model", "K41R"});
    ASSERT_TRUE(openGeneral(devsim));
    type(on<QLineEdit>(PageNumber::General, 1474), "Lobby");
    button(8001)->click();
    EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"SYSTEM"});
    const auto sent = devsim.requestsTo("/SetSysCfg.cgi");
    ASSERT_EQ(sent.size(), 1u);
    // The title goes into SYSTEM at byte 20, followed by its terminating zero.
    EXPECT_EQ(sent[0].body.substr(20, 6), std::string("Lobby\0", 6));
    EXPECT_EQ(app->str_DeviceTitle.get(), "Lobby");
  }
  {
    Devsim devsim({"--model", "K47R", "--firmware", "1009"});
    ASSERT_TRUE(openGeneral(devsim));
    button(8001)->click();
    EXPECT_TRUE(tavix::test::SetOptions(devsim).empty());
  }
  {
    Devsim devsim({"--model", "K47R", "--firmware", "1010"});
    ASSERT_TRUE(openGeneral(devsim));
    type(on<QLineEdit>(PageNumber::General, 1476), "B2");
    button(8001)->click();
    EXPECT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"RS485"});
    const auto sent = devsim.requestsTo("/SetSysCfg.cgi");
    ASSERT_EQ(sent.size(), 1u);
    // The name goes into RS485 at byte 52, zero-padded to 8 bytes.
    EXPECT_EQ(sent[0].body.substr(52, 8), std::string("B2\0\0\0\0\0\0", 8));
  }
}

TEST_F(GeneralPage, TurboStepIsStoredAsPositionPlusOneAndAStepOutsideTheListIsKept) {
  struct Case {
    int stored;
    int shown;
    int chosen;  // -1: left alone
    int after;
  };
  // The stored step is the list position plus one: 5 shows index 4, and choosing 29 stores 30. A
  // stored 40 has no position, shows -1 and is kept, while a stored 0 also shows -1 until index 0
  // is chosen, which stores 1.
  constexpr Case kCases[] = {{5, 4, -1, 5}, {5, 4, 29, 30}, {40, -1, -1, 40}, {0, -1, 0, 1}};
  for (const Case& c : kCases) {
    Devsim devsim;
    app->b_TurboRepeatStep = static_cast<BYTE>(c.stored);
    ASSERT_TRUE(openGeneral(devsim));
    auto* turbo = on<QComboBox>(PageNumber::General, 1195);
    EXPECT_EQ(turbo->currentIndex(), c.shown) << c.stored;
    if (c.chosen >= 0) turbo->setCurrentIndex(c.chosen);
    button(8001)->click();
    EXPECT_EQ(app->b_TurboRepeatStep, c.after) << c.stored;
  }
}

TEST_F(GeneralPage, MaxLogListIsHeldTo2048AsTyped) {
  Devsim devsim;
  ASSERT_TRUE(openGeneral(devsim));
  auto* limit = on<QLineEdit>(PageNumber::General, 1042);
  EXPECT_EQ(limit->text(), "300");
  // 5000 is held to 2048, and "12a" keeps only the leading digits.
  type(limit, "5000");
  EXPECT_EQ(limit->text(), "2048");
  type(limit, "12a");
  EXPECT_EQ(limit->text(), "12");
}

TEST_F(GeneralPage, DownloadsTheLogPageByPageIntoTheModelsDialog) {
  struct Case {
    const char* model;
    std::vector<std::string> args;
    const char* limit;
    std::size_t pages;
    int rows;  // -1: no dialog
    int columns;
  };
  // Requests are COUNT, then LAST for the first page, then PRE for each further page. In the 5000
  // case the typed limit is held to 2048, so 2048 rows over pages of 300 take 7 requests: six full
  // pages and one of 248. A count of 0 or a limit of 0 fetches no page and opens no dialog.
  const Case kCases[] = {
      {"K41R", {"--log-count", "0"}, "300", 0, -1, 0},
      {"K41R", {"--log-count", "50"}, "0", 0, -1, 0},
      {"K41R", {"--log-count", "500", "--log-events", "0x1"}, "2048", 17, 500, 4},
      {"K41R", {"--log-count", "29", "--log-page", "29", "--log-events", "0x1"}, "300", 1, 29, 4},
      {"K41R", {"--log-count", "45", "--log-partial", "--log-events", "0x1"}, "300", 2, 45, 4},
      {"K41R", {"--log-count", "5000", "--log-page", "300", "--log-events", "0x1"}, "5000", 7, 2048, 4},
      // POWER ON, REMOTE LOGIN, ALARM, an empty slot: the empty one is not listed
      {"K47R", {"--log-count", "8", "--log-events", "0x1,0x10,0x4,0xFFFF"}, "300", 1, 6, 3},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args{"--model", c.model};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Devsim devsim(args);
    ASSERT_TRUE(openGeneral(devsim));
    recordDialogs();
    // Reset per case because the handler only writes it when a dialog runs, and the no-dialog
    // cases expect -1.
    rows_ = -1;
    type(on<QLineEdit>(PageNumber::General, 1042), c.limit);
    ASSERT_TRUE(download()) << c.model << " " << c.rows;
    const std::vector<std::string> seen = states(devsim);
    // One more than the pages, for the COUNT request.
    ASSERT_EQ(seen.size(), c.pages + 1) << c.rows;
    EXPECT_EQ(seen[0], "COUNT");
    if (c.pages > 0) {
      EXPECT_EQ(seen[1], "LAST");
    }
    for (std::size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i], "PRE");
    EXPECT_EQ(rows_, c.rows) << c.model;
    EXPECT_EQ(columns_, c.columns) << c.model;
    EXPECT_EQ(logButton()->text(), "Server Log");
    // The progress thread hides the bar after the worker asked it to. A bar that stays stops the
    // cases here: each would wait out the ceiling, together past the test's time-out.
    ASSERT_TRUE(tavix::test::processEventsUntil([] { return !ProgressShown(); })) << c.model << " " << c.rows;
  }
}

TEST_F(GeneralPage, AFailedCountOpensNothing) {
  Devsim devsim({"--log-count", "10"});
  ASSERT_TRUE(openGeneral(devsim));
  recordDialogs();
  // The COUNT request fails, so no page is fetched and the failure shows neither a dialog nor a
  // box.
  devsim.setControl("/Getlog.cgi=status-500\n");
  ASSERT_TRUE(download());
  EXPECT_EQ(states(devsim), std::vector<std::string>{"COUNT"});
  EXPECT_TRUE(runner_->dialogs().empty());
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(GeneralPage, CancelOnAHeldPageEndsTheWorkerAndALateMessageOpensNothing) {
  Devsim devsim({"--log-count", "60", "--log-hold-page", "0"});
  ASSERT_TRUE(openGeneral(devsim));
  recordDialogs();
  logButton()->click();
  EXPECT_EQ(logButton()->text(), "Cancel");
  // Two requests means COUNT has been answered and the held first page is pending.
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return states(devsim).size() == 2; }));
  logButton()->click();  // returns once the worker has ended
  EXPECT_FALSE(page()->downloading());
  EXPECT_EQ(logButton()->text(), "Server Log");
  // The done message of the cancelled download, and of an earlier one, while a new one runs.
  logButton()->click();
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return states(devsim).size() == 4; }));
  tavix::gui::WindowMessageEvent done1(WM_SERVERLOG_DONE, 1, 1);
  QCoreApplication::sendEvent(page(), &done1);
  EXPECT_TRUE(page()->downloading());
  // The second download is cancelled as well, so the done message that follows finds no run to
  // finish and opens no dialog.
  logButton()->click();
  tavix::gui::WindowMessageEvent done2(WM_SERVERLOG_DONE, 1, 2);
  QCoreApplication::sendEvent(page(), &done2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(runner_->dialogs().empty());
  EXPECT_TRUE(tavix::test::processEventsUntil([] { return !ProgressShown(); }));
}

TEST_F(GeneralPage, ClosingTheSheetDuringADownloadEndsTheWorker) {
  Devsim devsim({"--log-count", "60", "--log-hold-page", "0"});
  ASSERT_TRUE(openGeneral(devsim));
  recordDialogs();
  logButton()->click();
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return states(devsim).size() == 2; }));
  sheet.reset();
  // Deferred deletes are flushed so the page is really destroyed, which ends the worker before any
  // dialog could open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(runner_->dialogs().empty());
}

TEST_F(GeneralPage, ClearServerLogAsksAndClosesOnlyOnSuccess) {
  Devsim devsim({"--model", "K47R", "--log-count", "3"});
  ASSERT_TRUE(openGeneral(devsim));
  std::vector<int> finished;
  // The first click is answered "no" and sends nothing. The second is answered "yes" and meets one
  // failing ClearLog, so the dialog stays open. The third succeeds and closes the dialog with
  // result 0, which makes three questions in all.
  runner_->setHandler([&](QDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, [&](int result) { finished.push_back(result); });
    auto* clear = dialog.findChild<QPushButton*>("1068");
    questions_->setAnswer(false);
    clear->click();
    EXPECT_TRUE(devsim.requestsTo("/ClearLog.cgi").empty());
    questions_->setAnswer(true);
    devsim.setControl("/ClearLog.cgi=status-500:1\n");
    clear->click();
    EXPECT_EQ(devsim.requestsTo("/ClearLog.cgi").size(), 1u);
    EXPECT_TRUE(finished.empty());
    clear->click();
    EXPECT_EQ(finished, std::vector<int>{0});
    return 0;
  });
  ASSERT_TRUE(download());
  EXPECT_EQ(runner_->dialogs(), std::vector<QString>{"CServerLogDlg"});
  EXPECT_EQ(questions_->questions(), std::vector<QString>(3, "Clear server log ?"));
  EXPECT_TRUE(questions_->texts().empty());
  // With the failure removed, the log is now empty, so the next download stops after COUNT.
  devsim.setControl("");
  ASSERT_TRUE(download());
  EXPECT_EQ(states(devsim).back(), "COUNT");  // the cleared log holds nothing
}

TEST(ServerLogListWindow, OnlyOkClosesIt) {
  tavix::sysdlg::CServerLogListDlg dialog(nullptr);
  dialog.show();
  // Neither the button named 2 nor close() hides the window; only the button named 1 does.
  dialog.findChild<QPushButton*>("2")->click();
  dialog.close();
  EXPECT_TRUE(dialog.isVisible());
  dialog.findChild<QPushButton*>("1")->click();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
