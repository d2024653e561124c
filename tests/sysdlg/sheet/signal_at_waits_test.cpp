// A signal at any wait of the sheet or the main window, through the program's own signal path (the
// windows start-up runs and the close-signal handler): the program ends in order, sends nothing and
// shows nothing after the signal, and leaves no box, lock file or player link behind. The X server's
// end at such a wait takes the same close, whole before Qt's exit() would follow its warning, and
// without an event loop on the display that went.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "app/player_link.h"
#include "app/session_globals.h"
#include "gui/close_signals.h"
#include "gui/display_end.h"
#include "gui/lease_wait.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/program_close.h"
#include "mainwnd/session_window_fixture.h"
#include "mainwnd/system_dialog_maker.h"
#include "platform/clock.h"
#include "platform/lease_pause.h"
#include "program_windows.h"
#include "support/another_copys_lock.h"
#include "support/scoped_tmpdir.h"
#include "support/short_temporary_folder.h"
#include "sysdlg/disc/fake_disc_engine.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/sheet/system_dialog.h"

using tavix::sysdlg::MySystemDialog;
using tavix::sysdlg::PageNumber;
using tavix::test::HeldEngineCall;
using tavix::testsupport::Devsim;

namespace {

constexpr int kSystemConfigButton = 1006;
constexpr int kPtzControlKey = 8312;
// The close path's own work (the threads' ends, the settings saved) beyond the request under way,
// under sanitizers on a busy machine.
constexpr qint64 kCloseWorkMs = 20000;
// A case whose wait never came fails and is ended by a signal after this: a fraction of the test's
// time-out, so the case fails by its own line.
constexpr int kCaseBoundMs = TAVIX_TEST_TIMEOUT_MS / 4;
// A box or dialog nothing closes goes after this.
constexpr qint64 kUnclosedMs = 3000;
constexpr qint64 kDownloadBoundMs = TAVIX_TEST_TIMEOUT_MS / 2;
// A request held by the simulator times out only long after the close's ceiling, so a close that
// ends within it has cut the request.
constexpr double kUncutTimeOuts = 4.0;

// Every box the program shows, as the Qt box shows it: modal over its parent until something closes
// it. Each text notes whether the signal had been taken by then.
class ModalBoxes : public tavix::gui::MessageBoxService {
 public:
  void show(QWidget* parent, const QString& text) override {
    texts.push_back({text, signalled != nullptr && *signalled});
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Information, "Tavix", text, QMessageBox::Ok, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    if (auto work = std::exchange(whileShown, {})) work();
    tavix::test::processEventsUntil([&] { return !box || !box->isVisible(); }, kUnclosedMs);
    delete box.data();
  }
  bool ask(QWidget* parent, const QString& text) override {
    show(parent, text);
    return false;
  }

  struct Shown {
    QString text;
    bool afterSignal;
  };
  std::vector<Shown> texts;
  std::function<void()> whileShown;
  const bool* signalled = nullptr;
};

// Runs each nested dialog as exec() does, modal until something closes it: `answers` work the
// dialogs they name, and the dialog named in `signalIn` gets the signal while it shows.
class StayingModalDialogs : public tavix::gui::ModalRunner {
 public:
  int run(QDialog& dialog) override {
    const QString name = dialog.objectName();
    names.push_back(name);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (auto answer = answers.find(name); answer != answers.end()) answer->second(dialog);
    if (name == signalIn && raise) {
      signalIn.clear();
      raise();
    }
    tavix::test::processEventsUntil([&] { return !dialog.isVisible(); }, name == "331" ? kDownloadBoundMs : kUnclosedMs);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
  }

  std::vector<QString> names;
  std::map<QString, std::function<void(QDialog&)>> answers;
  QString signalIn;
  std::function<void()> raise;
};

enum class DiscEngine { None, Fake };

// How the close comes: by SIGTERM, or by the end of the X server, which Qt's X11 platform warns of
// on the GUI thread before it calls exit().
enum class CloseBy { Signal, DisplayEnd };
constexpr char kDisplayEndWarning[] = "The X11 connection broke (error 1). Did the X11 server die?";

struct SignalWait;

class SignalAtWaits : public tavix::test::SessionWindowFixture, public ::testing::WithParamInterface<std::size_t> {
 public:
  void SetUp() override {
    SessionWindowFixture::SetUp();
    tavix::mainwnd::SetSystemDialogMaker(tavix::sysdlg::OpenSystemDialog);
    boxes_->signalled = &signalled_;
    previousBoxes_ = tavix::gui::setMessageBoxService(boxes_);
    previousRunner_ = tavix::gui::setModalRunner(dialogs_);
    dialogs_->raise = [this] { raiseOnce(); };
    // The runtime's boxes (the disc writer's among them) take the program's way to the screen.
    tavix::gui::installRuntimeMessageBoxes();
  }
  void TearDown() override {
    tavix::platform::setLeasePause(nullptr);
    tavix::gui::EndProgramClose();
    engine_.reset();
    tavix::gui::setModalRunner(previousRunner_);
    tavix::gui::setMessageBoxService(previousBoxes_);
    tavix::mainwnd::SetSystemDialogMaker({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tmpdir_.reset();
    temporary_.reset();
    SessionWindowFixture::TearDown();
  }

  static CTavixDlg* mainWindow() { return dynamic_cast<CTavixDlg*>(g_lpApp->lp_MainDialog.load()); }
  static MySystemDialog* sheet() { return dynamic_cast<MySystemDialog*>(g_lpApp->lp_SystemDialog); }
  static QDialog* sheetWindow() { return sheet() ? sheet()->window() : nullptr; }
  static void pressMain(int id) {
    auto* button = mainWindow()->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  static bool select(const QString& caption) {
    if (!sheetWindow()) return false;
    QTreeWidget* tree = sheetWindow()->findChild<QTreeWidget*>("32494");
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == caption) {
        tree->setCurrentItem(*it);
        return sheetWindow() && tree->currentItem() == *it;
      }
    return false;
  }
  template <typename T>
  static T* on(PageNumber page, int id) {
    return sheet() && sheet()->page(page) ? sheet()->page(page)->control<T>(id) : nullptr;
  }
  static void type(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  static void openSheet() {
    pressMain(kSystemConfigButton);
    ASSERT_NE(sheetWindow(), nullptr);
  }

  // The signal, once per case, as the session manager or a terminal sends it; or the X server's end.
  void raiseOnce() {
    if (std::exchange(raised_, true)) return;
    if (closeBy_ == CloseBy::DisplayEnd) {
      qWarning("%s", kDisplayEndWarning);
      return;
    }
    std::raise(SIGTERM);
  }
  // Runs `then` at the moment `ready` holds; when it has not come within `boundMs` from now, the case
  // fails and gets its signal. A timer looks, so the waits nested meanwhile (one after another, inside
  // each other) go on as they would. The look's ceiling takes the place of the case's.
  void when(std::function<bool()> ready, qint64 boundMs, std::function<void()> then) {
    if (caseBound_) caseBound_->stop();
    auto* poll = new QTimer(qApp);
    QElapsedTimer since;
    since.start();
    QObject::connect(poll, &QTimer::timeout, poll,
                     [this, poll, since, boundMs, ready = std::move(ready), then = std::move(then),
                      armed = std::weak_ptr<bool>(armed_)] {
                       // A look still running when its case has ended is dropped.
                       if (armed.expired()) {
                         poll->deleteLater();
                         return;
                       }
                       const bool came = ready();
                       if (!came && since.elapsed() < boundMs) return;
                       poll->stop();
                       poll->deleteLater();
                       if (came) {
                         then();
                         return;
                       }
                       ADD_FAILURE() << "the wait did not come within " << boundMs << " ms; dialogs "
                                     << ::testing::PrintToString(dialogNames()) << ", boxes "
                                     << ::testing::PrintToString(boxTexts());
                       raiseOnce();
                     });
    poll->start(5);
  }
  // Sends the signal at the moment `ready` holds, under a generous ceiling from now.
  void signalWhen(std::function<bool()> ready, qint64 boundMs = kCaseBoundMs) {
    when(std::move(ready), boundMs, [this] { raiseOnce(); });
  }
  std::vector<std::string> dialogNames() const {
    std::vector<std::string> names;
    for (const QString& name : dialogs_->names) names.push_back(name.toStdString());
    return names;
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : boxes_->texts) texts.push_back(shown.text.toStdString());
    return texts;
  }
  // ... once the simulator holds a request to `path`.
  void signalWhenHeld(const Devsim& devsim, const std::string& path) {
    const std::size_t before = devsim.requestsTo(path).size();
    signalWhen([&devsim, path, before] { return devsim.requestsTo(path).size() > before; });
  }
  void signalInBox() {
    boxes_->whileShown = [this] { raiseOnce(); };
  }

  void useFakeEngine() {
    engine_ = std::make_unique<tavix::test::FakeDiscEngine>(folder);
    ASSERT_TRUE(engine_->ready());
    fake_ = engine_->state;
  }
  // Network Backup with "Copy to CD" ticked; Write CD Setting answered with OK unless told.
  void prepareCopyToCd(bool answerWriteCd = true) {
    openSheet();
    ASSERT_TRUE(select("Network Backup"));
    auto* copy = on<QCheckBox>(PageNumber::NetworkBackup, 1505);
    ASSERT_NE(copy, nullptr);
    if (!copy->isChecked()) copy->click();
    if (answerWriteCd)
      dialogs_->answers["349"] = [](QDialog& dialog) { dialog.findChild<QPushButton*>("1")->click(); };
  }
  static void clickStart() { on<QPushButton>(PageNumber::NetworkBackup, 1068)->click(); }

  // The companion player following the backup.
  void endsTheProgramInOrder(const SignalWait& wait);

  void useDynamicDownload() {
    std::filesystem::create_directories(programs());
    // Short enough for the link's socket name below it, which the case's own folder is not.
    temporary_ = std::make_unique<tavix::test::PlayerLinkTemporaryFolder>();
    ASSERT_FALSE(temporary().empty()) << "no folder for the player's link";
    std::filesystem::create_symlink(std::filesystem::path(TAVIX_BIN_DIR) / "fake_player", programs() / "VideoPlayer");
    g_lpApp->CSettingINI.m_dwDynamicDownloadOption = 1;
    g_lpApp->CSettingINI.m_strProgramPath = programs().string() + "/";
    ::setenv("FAKE_PLAYER_LOG", (folder / "player.log").c_str(), 1);
    ::setenv("FAKE_PLAYER_SCRIPT", "ack=0", 1);
    // The player's link folder goes where the test can see it.
    tmpdir_.emplace(temporary().string());
  }
  std::filesystem::path backups() const { return folder / "rec"; }
  std::filesystem::path programs() const { return folder / "p"; }
  std::filesystem::path temporary() const { return temporary_ ? temporary_->path() : std::filesystem::path(); }
  std::filesystem::path madeByApply() const { return folder / "made-by-apply"; }
  std::filesystem::path alarmList() const { return folder / "AlarmData.dat"; }

  std::shared_ptr<ModalBoxes> boxes_ = std::make_shared<ModalBoxes>();
  std::shared_ptr<StayingModalDialogs> dialogs_ = std::make_shared<StayingModalDialogs>();
  FakeEngineState* fake_ = nullptr;
  bool signalled_ = false;
  bool raised_ = false;
  CloseBy closeBy_ = CloseBy::Signal;
  std::shared_ptr<bool> armed_ = std::make_shared<bool>(true);
  // The case's ceiling for a wait that arranges no look of its own.
  QTimer* caseBound_ = nullptr;
  // Another copy's hold of the alarm list, for the case's life.
  std::unique_ptr<tavix::test::AnotherCopysLock> listHeld_;

 private:
  std::shared_ptr<tavix::gui::MessageBoxService> previousBoxes_;
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
  std::unique_ptr<tavix::test::FakeDiscEngine> engine_;
  std::unique_ptr<tavix::test::PlayerLinkTemporaryFolder> temporary_;
  std::optional<tavix::test::ScopedTmpdir> tmpdir_;
};

// What the open Network Backup dialog shows as its state; empty without one.
QString BackupStatus() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* backup = dynamic_cast<tavix::sysdlg::CNetworkBackupDlg*>(window)) return backup->status();
  return {};
}

// The failures the running test has recorded so far.
int Failures() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

// A wait of the sheet or the main window, and how the signal meets it.
struct SignalWait {
  const char* name;
  std::vector<std::string> args;
  DiscEngine engine;
  // Brings the windows to the step before the wait, in real time.
  std::function<void(SignalAtWaits&, const Devsim&)> prepare;
  // Starts the wait with the signal arranged inside it.
  std::function<void(SignalAtWaits&, const Devsim&)> start;
  // The time scale of the wait: a request held by the simulator is stretched, so only the close
  // ends it; APPLY's pause is kept whole so the signal surely lands in it.
  double scale = 0.05;
  // What else the case leaves behind.
  std::function<void(SignalAtWaits&)> check = {};
  // The requests the windows' Cancels send on the close path, each once; nothing else follows the
  // signal.
  std::vector<std::string> cancels = {};
};

std::vector<std::string> RecorderArgs(std::initializer_list<std::string> more = {}) {
  std::vector<std::string> args = {"--model", "K41R", "--firmware", "1060", "--stall-ms", "60000"};
  args.insert(args.end(), more);
  return args;
}

// Neither the player's lock file beside the backups nor its link folder stays.
void NoPlayerLinkLeft(SignalAtWaits& t) {
  for (const auto& entry : std::filesystem::directory_iterator(t.backups()))
    EXPECT_EQ(entry.path().filename().string().rfind("NETWORKBK_", 0), std::string::npos) << entry.path();
  EXPECT_TRUE(std::filesystem::is_empty(t.temporary())) << "the player's link folder stayed";
}

// The first request a page makes when it is first shown, held by the simulator.
SignalWait FirstRequest(const char* caption, const char* path) {
  return {caption, RecorderArgs(), DiscEngine::None, [](SignalAtWaits& t, const Devsim&) { t.openSheet(); },
          [caption, path](SignalAtWaits& t, const Devsim& devsim) {
            devsim.setControl(std::string(path) + "=stall:1");
            t.signalWhenHeld(devsim, path);
            t.select(caption);
          },
          kUncutTimeOuts};
}

// A nested dialog that a page's button opens, with the signal while it shows.
SignalWait NestedDialog(const char* name, const char* caption, PageNumber page, int button, const char* dialog) {
  return {name, RecorderArgs(), DiscEngine::None,
          [caption](SignalAtWaits& t, const Devsim&) {
            t.openSheet();
            ASSERT_TRUE(t.select(caption));
          },
          [page, button, dialog](SignalAtWaits& t, const Devsim&) {
            t.dialogs_->signalIn = dialog;
            auto* open = t.on<QPushButton>(page, button);
            ASSERT_NE(open, nullptr);
            open->click();
          }};
}

// A download a page's Start (1068) begins, held by the simulator at its request.
SignalWait HeldDownload(const char* name, const char* caption, PageNumber page, const char* path,
                        std::vector<std::string> cancels = {}) {
  return {name, RecorderArgs(), DiscEngine::None,
          [caption](SignalAtWaits& t, const Devsim&) {
            t.openSheet();
            ASSERT_TRUE(t.select(caption));
          },
          [page, path](SignalAtWaits& t, const Devsim& devsim) {
            devsim.setControl(std::string(path) + "=stall:1");
            t.signalWhenHeld(devsim, path);
            t.on<QPushButton>(page, 1068)->click();
          },
          kUncutTimeOuts,
          {},
          std::move(cancels)};
}

// Two pages changed, so APPLY has more than one section to send.
void ChangeFtpAndNetwork(SignalAtWaits& t, const Devsim&) {
  t.openSheet();
  ASSERT_TRUE(t.select("FTP"));
  t.type(t.on<QLineEdit>(PageNumber::Ftp, 1042), "2121");
  ASSERT_TRUE(t.select("Network"));
  t.type(t.on<QLineEdit>(PageNumber::Network, 1040), "8080");
}

void ClickApply(SignalAtWaits& t) { t.sheetWindow()->findChild<QPushButton*>("8001")->click(); }

const std::vector<SignalWait>& Waits() {
  static const std::vector<SignalWait> waits = {
      {"SYSTEM CONFIG's section fetch", RecorderArgs({"--firmware", "1020"}), DiscEngine::None,
       [](SignalAtWaits&, const Devsim&) {},
       [](SignalAtWaits& t, const Devsim& devsim) {
         devsim.setControl("/GetSysCfg.cgi=stall:1");
         t.signalWhenHeld(devsim, "/GetSysCfg.cgi");
         t.pressMain(kSystemConfigButton);
       },
       kUncutTimeOuts},
      FirstRequest("Date", "/GetDvrDate.cgi"),
      FirstRequest("Record Setting", "/GetRecordSetting.cgi"),
      FirstRequest("Search List", "/GetDvrHDD.cgi"),
      FirstRequest("Network Backup", "/GetDvrHDD.cgi"),
      {"a leave-check box", RecorderArgs(), DiscEngine::None,
       [](SignalAtWaits& t, const Devsim&) {
         t.openSheet();
         ASSERT_TRUE(t.select("FTP"));
         t.type(t.on<QLineEdit>(PageNumber::Ftp, 1042), "");
       },
       [](SignalAtWaits& t, const Devsim&) {
         t.signalInBox();
         t.select("Mail");
       }},
      // The picker's Cancel resets the device's PTZ control; the close sends that reset.
      {"the PTZ picker", RecorderArgs(), DiscEngine::None, [](SignalAtWaits&, const Devsim&) {},
       [](SignalAtWaits& t, const Devsim&) {
         t.dialogs_->signalIn = "290";
         t.pressMain(kPtzControlKey);
       },
       // The camera list before the picker is answered in real time.
       1.0,
       {},
       {"/PTZReset.cgi"}},
      NestedDialog("the mail account editor", "Mail", PageNumber::Mail, 1118, "270"),
      NestedDialog("the File Path folder picker", "File Path", PageNumber::FilePath, 1315, "280"),
      NestedDialog("the backup folder picker", "Network Backup", PageNumber::NetworkBackup, 1446, "280"),
      {"Write CD Setting", RecorderArgs(), DiscEngine::Fake, [](SignalAtWaits& t, const Devsim&) { t.prepareCopyToCd(false); },
       [](SignalAtWaits& t, const Devsim&) {
         t.dialogs_->signalIn = "349";
         t.clickStart();
       }},
      {"APPLY at a sender", RecorderArgs(), DiscEngine::None, ChangeFtpAndNetwork,
       [](SignalAtWaits& t, const Devsim& devsim) {
         devsim.setControl("/SetSysCfg.cgi=stall:1");
         t.signalWhenHeld(devsim, "/SetSysCfg.cgi");
         ClickApply(t);
       },
       kUncutTimeOuts},
      {"APPLY at its failed box", RecorderArgs(), DiscEngine::None, ChangeFtpAndNetwork,
       [](SignalAtWaits& t, const Devsim& devsim) {
         devsim.setControl("/SetSysCfg.cgi=status-500:1");
         t.signalInBox();
         ClickApply(t);
       },
       // The refusal that brings the box is answered in real time.
       1.0},
      {"APPLY in its pause", RecorderArgs(), DiscEngine::None,
       [](SignalAtWaits& t, const Devsim&) {
         t.openSheet();
         ASSERT_TRUE(t.select("Network"));
         t.type(t.on<QLineEdit>(PageNumber::Network, 1040), "8080");
       },
       [](SignalAtWaits& t, const Devsim& devsim) {
         // The network's section is the last one sent; the pause follows its answer.
         std::size_t seen = devsim.requestsTo("/SetSysCfg.cgi").size();
         const std::size_t before = seen;
         QElapsedTimer quiet;
         t.signalWhen([&devsim, before, seen, quiet]() mutable {
           const std::size_t now = devsim.requestsTo("/SetSysCfg.cgi").size();
           if (now != seen) {
             seen = now;
             quiet.start();
           }
           return now > before && quiet.elapsed() > 300;
         });
         ClickApply(t);
       },
       1.0},
      {"the disc engine's start", RecorderArgs(), DiscEngine::Fake,
       [](SignalAtWaits& t, const Devsim&) {
         // No drive is found once the start ends: its boxes must not come after the signal.
         t.fake_->noDriveList = true;
         t.prepareCopyToCd();
       },
       [](SignalAtWaits& t, const Devsim&) {
         HeldEngineCall::at = "NeroGetAvailableDrivesEx";
         t.signalWhen([] { return HeldEngineCall::holding.load(); });
         t.clickStart();
       }},
      {"the disc check", RecorderArgs(), DiscEngine::Fake, [](SignalAtWaits& t, const Devsim&) { t.prepareCopyToCd(); },
       [](SignalAtWaits& t, const Devsim&) {
         HeldEngineCall::at = "NeroOpenDevice";
         t.signalWhen([] { return HeldEngineCall::holding.load(); });
         t.clickStart();
       }},
      {"a burn", RecorderArgs(), DiscEngine::Fake,
       [](SignalAtWaits& t, const Devsim&) {
         t.useDynamicDownload();
         // The burn asks whether it is to stop after its first percentage.
         t.fake_->progressScript = {10};
         t.prepareCopyToCd();
       },
       [](SignalAtWaits& t, const Devsim& devsim) {
         HeldEngineCall::at = "NeroBurn";
         // The burn follows a whole download, which has a ceiling of its own; the burn's starts once
         // the download is complete. The simulator notes the download's end on the download's own
         // connection after its last bytes: the note is waited for, so the signal's count holds it.
         t.when([] { return BackupStatus() == "Writing cd ..."; }, kDownloadBoundMs,
                [&t, &devsim] {
                  t.signalWhen([&devsim] {
                    return HeldEngineCall::holding.load() && !devsim.requestsTo("backup:sent").empty();
                  });
                });
         t.clickStart();
       },
       1.0,
       NoPlayerLinkLeft},
      // The player follows the backup: its link (a thread, a socket folder, a lock file) ends with the close.
      {"the backup download with the player linked", RecorderArgs(), DiscEngine::None,
       [](SignalAtWaits& t, const Devsim&) {
         t.useDynamicDownload();
         t.openSheet();
         ASSERT_TRUE(t.select("Network Backup"));
       },
       [](SignalAtWaits& t, const Devsim& devsim) {
         devsim.setControl("/NetworkBk.cgi=stall:1");
         const std::size_t before = devsim.requestsTo("/NetworkBk.cgi").size();
         t.signalWhen([&t, &devsim, before] {
           std::error_code error;
           return devsim.requestsTo("/NetworkBk.cgi").size() > before && !std::filesystem::is_empty(t.temporary(), error);
         });
         t.clickStart();
       },
       kUncutTimeOuts,
       NoPlayerLinkLeft,
       {"/CancelNB.cgi"}},
      // Refresh makes the list that went missing, and waits for the lock another copy holds.
      {"the Alarm List's Refresh waiting for another copy", {"--model", "K47R"}, DiscEngine::None,
       [](SignalAtWaits& t, const Devsim&) {
         t.openSheet();
         ASSERT_TRUE(t.select("Alarm List"));
         std::filesystem::remove(t.alarmList());
         t.listHeld_ = std::make_unique<tavix::test::AnotherCopysLock>(t.alarmList());
         // The windows wait for the lock as the program has them wait: the GUI loop turns.
         tavix::gui::installWindowLeaseWait();
       },
       [](SignalAtWaits& t, const Devsim&) {
         // The look's first turn comes inside the Refresh's wait.
         t.signalWhen([] { return true; });
         t.on<QPushButton>(PageNumber::AlarmList, 1311)->click();
       },
       kUncutTimeOuts,
       [](SignalAtWaits& t) { EXPECT_FALSE(std::filesystem::exists(t.alarmList())) << "the list was made"; }},
      HeldDownload("the server-log download", "General", PageNumber::General, "/Getlog.cgi"),
      // The backup's Esc asks the device to stop the backup (firmware 1043 and later).
      HeldDownload("the backup download", "Network Backup", PageNumber::NetworkBackup, "/NetworkBk.cgi",
                   {"/CancelNB.cgi"}),
  };
  return waits;
}

void SignalAtWaits::endsTheProgramInOrder(const SignalWait& wait) {
  const std::string name = wait.name;
  const int failuresBefore = Failures();
  Devsim devsim(wait.args);
  ASSERT_TRUE(devsim.started()) << name;
  prepareSession(devsim, false);
  // The set-up keeps real time; only the wait that must time out is compressed.
  tavix::platform::setTimeScale(1.0);
  if (wait.engine == DiscEngine::Fake) useFakeEngine();
  if (Failures() != failuresBefore) return;
  g_lpApp->CSettingINI.m_strRecordPath.set(madeByApply().string() + "/");
  std::filesystem::create_directories(backups());
  g_lpApp->CSettingINI.m_strNetworkFileDirectory.set(backups().string());
  g_lpApp->CSettingINI.m_dwDynamicDownloadOption = 0;

  tavix::Windows windows;
  std::size_t requestsAtSignal = 0;
  QElapsedTimer sinceSignal;
  tavix::gui::CloseSignals closeSignals([&] {
    requestsAtSignal = devsim.requests().size();
    signalled_ = true;
    sinceSignal.start();
    windows.closeForSignal();
    HeldEngineCall::release = true;
  });
  // Qt's exit() follows the warning at once: the close is whole when it returns, and no event loop
  // ran in it (each would take the broken connection again).
  int loopsInTheClose = 0;
  tavix::gui::DisplayEnd displayEnd([&] {
    requestsAtSignal = devsim.requests().size();
    signalled_ = true;
    sinceSignal.start();
    const QMetaObject::Connection looking = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++loopsInTheClose; });
    windows.closeAtDisplayEnd();
    QObject::disconnect(looking);
    HeldEngineCall::release = true;
    const auto requests = devsim.requests();
    std::vector<std::string> sent;
    for (std::size_t i = std::min(requestsAtSignal, requests.size()); i < requests.size(); ++i)
      sent.push_back(requests[i].path);
    EXPECT_EQ(sent, wait.cancels) << name << ": sent by the close's end";
    EXPECT_EQ(mainWindow(), nullptr) << name << ": the main window's close had not run";
    if (wait.check) wait.check(*this);
  });
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [&] {
    if (!raised_)
      ADD_FAILURE() << name << ": its wait did not come within " << kCaseBoundMs << " ms; dialogs "
                    << ::testing::PrintToString(dialogNames()) << ", boxes " << ::testing::PrintToString(boxTexts());
    raiseOnce();
  });
  caseBound_ = &bound;
  QPointer<QDialog> sheetSeen;
  bool scripted = false;
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    CTavixDlg* window = mainWindow();
    if (scripted || !window || !window->isVisible() || window->settingUp()) return;
    scripted = true;
    user.stop();
    g_lpApp->f_StreamAlive = 1;
    g_lpApp->f_SessionActive = 1;
    wait.prepare(*this, devsim);
    sheetSeen = sheetWindow();
    if (Failures() == failuresBefore) {
      tavix::platform::setTimeScale(wait.scale);
      // The ceiling starts with the wait: the set-up before it keeps its own pace.
      bound.start(kCaseBoundMs);
      wait.start(*this, devsim);
      // A wait that runs on after its start returned (a download's) gets its signal meanwhile; one
      // that never came still ends the case.
      EXPECT_TRUE(tavix::test::processEventsUntil([this] { return raised_; }, kDownloadBoundMs))
          << name << ": no signal was sent";
    }
    raiseOnce();
  });
  user.start();
  const tavix::app::MainWindowEnd end = windows.main.Run();
  const qint64 tookMs = sinceSignal.isValid() ? sinceSignal.elapsed() : -1;
  user.stop();
  bound.stop();
  caseBound_ = nullptr;

  EXPECT_EQ(end, tavix::app::MainWindowEnd::Closed) << name;
  ASSERT_TRUE(signalled_) << name;
  EXPECT_EQ(loopsInTheClose, 0) << name;
  // No request under way held the close to its time-out.
  EXPECT_LT(tookMs, kCloseWorkMs) << name;
  RecordProperty("close ms after the signal: " + name, static_cast<int>(tookMs));
  // After the signal the simulator saw the Cancels' requests, each once, and nothing else.
  const auto requests = devsim.requests();
  std::vector<std::string> afterSignal;
  for (std::size_t i = std::min(requestsAtSignal, requests.size()); i < requests.size(); ++i)
    afterSignal.push_back(requests[i].path);
  EXPECT_EQ(afterSignal, wait.cancels) << name;
  for (const auto& shown : boxes_->texts)
    EXPECT_FALSE(shown.afterSignal) << name << ": " << shown.text.toStdString();
  EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr) << name;
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return sheetSeen.isNull(); })) << name;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* shown : QApplication::topLevelWidgets())
    EXPECT_FALSE(shown->isVisible()) << name << ": " << shown->metaObject()->className() << " "
                                     << shown->objectName().toStdString();
  EXPECT_FALSE(std::filesystem::exists(madeByApply())) << name;
  if (wait.check) wait.check(*this);
}

// Each wait is a test of its own, so each has the whole time-out and a slow one cannot take the
// time of the waits after it.
TEST_P(SignalAtWaits, EndsTheProgramInOrder) { endsTheProgramInOrder(Waits().at(GetParam())); }

// The waits whose close sends or stops work: the backup's cancel at the device (with the player
// linked too), a burn's abort, and a request the close cuts.
class DisplayEndAtWaits : public SignalAtWaits {};

TEST_P(DisplayEndAtWaits, EndsTheProgramInOrderBeforeExit) {
  closeBy_ = CloseBy::DisplayEnd;
  endsTheProgramInOrder(Waits().at(GetParam()));
}

// "SYSTEM CONFIG's section fetch" becomes SystemConfigsSectionFetch.
std::string CaseName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string out;
  bool wordStart = true;
  for (const char c : std::string_view(Waits().at(info.param).name)) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      wordStart = c == ' ' || c == '-';
      continue;
    }
    out += static_cast<char>(wordStart ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    wordStart = false;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EachWait, SignalAtWaits, ::testing::Range<std::size_t>(0, Waits().size()), CaseName);

std::vector<std::size_t> WaitsNamed(std::initializer_list<std::string_view> names) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < Waits().size(); ++i)
    if (std::find(names.begin(), names.end(), Waits()[i].name) != names.end()) found.push_back(i);
  return found;
}

INSTANTIATE_TEST_SUITE_P(CancellingWaits, DisplayEndAtWaits,
                         ::testing::ValuesIn(WaitsNamed({"SYSTEM CONFIG's section fetch", "a burn",
                                                         "the backup download",
                                                         "the backup download with the player linked"})),
                         CaseName);

}  // namespace
