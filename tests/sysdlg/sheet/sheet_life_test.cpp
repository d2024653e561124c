// The sheet's ways out while something of it waits: a page's request, a box, a nested dialog, APPLY,
// REBOOT and the two downloads, each met by a second SYSTEM CONFIG, DISCONNECT or the main window's
// close request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/session_globals.h"
#include "gui/modal_runner.h"
#include "mainwnd/session_window_fixture.h"
#include "mainwnd/system_dialog_maker.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"
#include "support_qt/stopping_waits.h"
#include "sysdlg/disc/fake_disc_engine.h"
#include "sysdlg/sheet/staying_dialogs.h"
#include "sysdlg/sheet/system_dialog.h"

using tavix::sysdlg::MySystemDialog;
using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

constexpr int kLifeSystemConfig = 1006;
constexpr int kLifeConnect = 1002;

enum class Way { SystemConfig, Disconnect, CloseRequest };

const char* NameOf(Way way) {
  switch (way) {
    case Way::SystemConfig:
      return "second SYSTEM CONFIG";
    case Way::Disconnect:
      return "DISCONNECT";
    case Way::CloseRequest:
      return "close request";
  }
  return "";
}

// A box that stays on screen, as the Qt box does, until its window closes it; while the first one
// shows, `whileShown` runs.
class StayingBoxes : public tavix::gui::MessageBoxService {
 public:
  void show(QWidget* parent, const QString& text) override {
    texts.push_back(text);
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Information, "Tavix", text, QMessageBox::Ok, parent);
    box->show();
    if (auto work = std::exchange(whileShown, {})) {
      work();
      closedUnderIt = tavix::test::processEventsUntil([&] { return !box || !box->isVisible(); }, 5000);
    }
    delete box.data();
  }
  bool ask(QWidget* parent, const QString& text) override {
    show(parent, text);
    return false;
  }

  std::vector<QString> texts;
  std::function<void()> whileShown;
  bool closedUnderIt = false;
};

using tavix::test::StayingDialogs;

class SheetLife : public tavix::test::SessionWindowFixture {
 public:
  using SessionWindowFixture::folder;
  using SessionWindowFixture::press;

  void SetUp() override {
    SessionWindowFixture::SetUp();
    tavix::mainwnd::SetSystemDialogMaker(tavix::sysdlg::OpenSystemDialog);
    previousRunner_ = tavix::gui::setModalRunner(dialogs_);
  }
  void TearDown() override {
    armed_.reset();
    engine_.reset();
    SessionWindowFixture::TearDown();
    tavix::gui::setModalRunner(previousRunner_);
    tavix::mainwnd::SetSystemDialogMaker({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_fPendingWebPort = 0;
    g_fPendingServer = 0;
  }
  void restart() {
    TearDown();
    SetUp();
    armed_ = std::make_shared<bool>(true);
    dialogs_ = std::make_shared<StayingDialogs>();
    tavix::gui::setModalRunner(dialogs_);
  }

  bool openSheet(const Devsim& devsim) {
    if (!devsim.started()) return false;
    open(devsim, false);
    if (!recordPath_.empty()) g_lpApp->CSettingINI.m_strRecordPath.set(recordPath_);
    g_lpApp->f_StreamAlive = 1;
    g_lpApp->f_SessionActive = 1;
    press(kLifeSystemConfig);
    return sheetWindow() != nullptr;
  }
  MySystemDialog* sheet() const { return dynamic_cast<MySystemDialog*>(g_lpApp->lp_SystemDialog); }
  QDialog* sheetWindow() const { return sheet() ? sheet()->window() : nullptr; }
  QTreeWidget* tree() const { return sheetWindow()->findChild<QTreeWidget*>("32494"); }
  QTreeWidgetItem* item(const QString& caption) const {
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->text(0) == caption) return *it;
    return nullptr;
  }
  bool select(const QString& caption) const {
    QTreeWidgetItem* wanted = item(caption);
    if (!wanted) return false;
    tree()->setCurrentItem(wanted);
    return sheetWindow() && tree()->currentItem() == wanted;
  }
  template <typename T>
  T* on(PageNumber page, int id) const {
    return sheet()->page(page) ? sheet()->page(page)->control<T>(id) : nullptr;
  }
  static void type(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->textEdited(text);
  }

  // Lets the sheet go the way asked, and notes what the simulator had seen by then.
  void closeBy(Way way, const Devsim& devsim) {
    boxesAtClose_ = windowBoxes->texts().size();
    switch (way) {
      case Way::SystemConfig:
        press(kLifeSystemConfig);
        break;
      case Way::Disconnect:
        press(kLifeConnect);
        break;
      case Way::CloseRequest:
        tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
        EXPECT_TRUE(waits_.until([&] { return window->destroyed(); }));
        break;
    }
    requestsAtClose_ = devsim.requests().size();
    closed_ = true;
  }
  // Queues the close to run once the simulator holds a request to `path`.
  void closeWhenHeld(Way way, const Devsim& devsim, const std::string& path) {
    const std::size_t before = devsim.requestsTo(path).size();
    QMetaObject::invokeMethod(
        qApp,
        [this, way, &devsim, path, before, armed = std::weak_ptr<bool>(armed_)] {
          if (armed.expired()) return;
          EXPECT_TRUE(waits_.until([&] { return devsim.requestsTo(path).size() > before; })) << path;
          closeBy(way, devsim);
        },
        Qt::QueuedConnection);
  }

  std::shared_ptr<StayingDialogs> dialogs_ = std::make_shared<StayingDialogs>();
  std::unique_ptr<tavix::test::FakeDiscEngine> engine_;
  // A close still queued when its case has ended is dropped with this.
  std::shared_ptr<bool> armed_ = std::make_shared<bool>(true);
  std::string recordPath_;
  std::size_t requestsAtClose_ = 0;
  std::size_t boxesAtClose_ = 0;
  bool closed_ = false;
  // Once a wait of a case has run out, its later waits fail at once: the case fails within one
  // ceiling, and the next case's check of the failures so far stops the cases.
  tavix::test::StoppingWaits waits_;

 private:
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
};

// What the sheet is doing when the main window lets it go.
struct Pending {
  const char* name;
  std::vector<std::string> args;
  // Brings the sheet to the step before the wait.
  std::function<void(SheetLife&)> prepare;
  // Starts the wait with the close arranged inside it.
  std::function<void(SheetLife&, Way, const Devsim&)> start;
};

const std::vector<std::string> kRecorder = {"--model", "K41R", "--firmware", "1060", "--stall-ms", "300"};

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

TEST_F(SheetLife, LettingTheSheetGoWhileItWaitsEndsEverythingAndSendsNothingMore) {
  const std::vector<Pending> kPending = {
      {"a page's first request", With(kRecorder, {"--fault", "/GetDvrDate.cgi=stall"}), [](SheetLife&) {},
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.closeWhenHeld(way, devsim, "/GetDvrDate.cgi");
         t.select("Date");
       }},
      {"a leave-check box", kRecorder,
       [](SheetLife& t) {
         ASSERT_TRUE(t.select("FTP"));
         type(t.on<QLineEdit>(PageNumber::Ftp, 1042), "");
       },
       [](SheetLife& t, Way way, const Devsim& devsim) {
         auto boxes = std::make_shared<StayingBoxes>();
         boxes->whileShown = [&t, way, &devsim] { t.closeBy(way, devsim); };
         const auto recording = tavix::gui::setMessageBoxService(boxes);
         t.select("Mail");
         tavix::gui::setMessageBoxService(recording);
         EXPECT_EQ(boxes->texts, std::vector<QString>{"You should type the port number"});
         EXPECT_TRUE(boxes->closedUnderIt) << "the box stayed";
       }},
      {"a nested dialog", kRecorder, [](SheetLife& t) { ASSERT_TRUE(t.select("Mail")); },
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.dialogs_->whileShown = [&t, way, &devsim](QDialog&) { t.closeBy(way, devsim); };
         t.on<QPushButton>(PageNumber::Mail, 1118)->click();
         EXPECT_TRUE(t.dialogs_->closedUnderIt) << "the dialog stayed";
       }},
      // A dialog that belongs to no window of the sheet: only the sheet's list of its nested dialogs
      // reaches it.
      {"Write CD Setting", kRecorder,
       [](SheetLife& t) {
         t.engine_ = std::make_unique<tavix::test::FakeDiscEngine>(t.folder);
         ASSERT_TRUE(t.engine_->ready());
         std::filesystem::create_directories(t.folder / "rec");
         g_lpApp->CSettingINI.m_strNetworkFileDirectory.set((t.folder / "rec").string());
         g_lpApp->CSettingINI.m_dwDynamicDownloadOption = 0;
         // A fresh sheet takes the backup folder from the settings.
         t.press(kLifeSystemConfig);
         t.press(kLifeSystemConfig);
         ASSERT_TRUE(t.select("Network Backup"));
         auto* copy = t.on<QCheckBox>(PageNumber::NetworkBackup, 1505);
         ASSERT_NE(copy, nullptr);
         if (!copy->isChecked()) copy->click();
       },
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.dialogs_->whileShown = [&t, way, &devsim](QDialog&) { t.closeBy(way, devsim); };
         t.on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
         EXPECT_EQ(t.dialogs_->names, std::vector<QString>{"349"});
         EXPECT_TRUE(t.dialogs_->closedUnderIt) << "the dialog stayed";
       }},
      {"APPLY", With(kRecorder, {"--fault", "/SetSysCfg.cgi=stall:1"}),
       [](SheetLife& t) {
         ASSERT_TRUE(t.select("FTP"));
         type(t.on<QLineEdit>(PageNumber::Ftp, 1042), "2121");
         ASSERT_TRUE(t.select("Network"));
         type(t.on<QLineEdit>(PageNumber::Network, 1040), "8080");
       },
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.closeWhenHeld(way, devsim, "/SetSysCfg.cgi");
         t.sheetWindow()->findChild<QPushButton*>("8001")->click();
       }},
      {"REBOOT", {"--model", "K47R", "--firmware", "1010", "--stall-ms", "300", "--fault", "/Reboot.cgi=stall"},
       [](SheetLife&) {},
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.closeWhenHeld(way, devsim, "/Reboot.cgi");
         t.sheetWindow()->findChild<QPushButton*>("8002")->click();
       }},
      {"the server-log download", With(kRecorder, {"--fault", "/Getlog.cgi=stall"}),
       [](SheetLife& t) { ASSERT_TRUE(t.select("General")); },
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.closeWhenHeld(way, devsim, "/Getlog.cgi");
         t.on<QPushButton>(PageNumber::General, 1068)->click();
         EXPECT_TRUE(t.waits_.until([&t] { return t.closed_; }));
       }},
      {"the search-list download", With(kRecorder, {"--fault", "/GetSearchList.cgi=stall"}),
       [](SheetLife& t) {
         g_lpApp->CSettingINI.m_wSearchListMaxNumber = 128;
         ASSERT_TRUE(t.select("Search List"));
       },
       [](SheetLife& t, Way way, const Devsim& devsim) {
         t.closeWhenHeld(way, devsim, "/GetSearchList.cgi");
         t.on<QPushButton>(PageNumber::SearchList, 1068)->click();
       }},
  };
  for (const Pending& pending : kPending) {
    for (Way way : {Way::SystemConfig, Way::Disconnect, Way::CloseRequest}) {
      const std::string name = std::string(pending.name) + " x " + NameOf(way);
      restart();
      closed_ = false;
      // APPLY's local steps would make this folder.
      const std::filesystem::path made = folder / "made-by-apply";
      recordPath_ = made.string() + "/";
      Devsim devsim(pending.args);
      ASSERT_TRUE(openSheet(devsim)) << name;
      const QPointer<QDialog> opened = sheetWindow();
      pending.prepare(*this);
      ASSERT_FALSE(HasFailure()) << name;
      pending.start(*this, way, devsim);
      ASSERT_TRUE(closed_) << name;

      EXPECT_EQ(g_lpApp->lp_SystemDialog, nullptr) << name;
      EXPECT_FALSE(g_lpApp->f_SystemDialogOpen) << name;
      // The sheet and its window go once nothing of them waits any more.
      EXPECT_TRUE(waits_.until([&] { return opened.isNull(); })) << name;
      for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(shown->isVisible()) << name << ": " << shown->metaObject()->className() << " "
                                         << shown->objectName().toStdString();
      // The request under way was the last one.
      const auto requests = devsim.requests();
      EXPECT_EQ(requests.size(), requestsAtClose_) << name << ": then " << requests.back().path;
      EXPECT_EQ(windowBoxes->texts().size(), boxesAtClose_) << name;
      EXPECT_FALSE(std::filesystem::exists(made)) << name;
    }
  }
}

TEST_F(SheetLife, EscEndsTheSheetAsExitDoes) {
  Devsim devsim;
  ASSERT_TRUE(openSheet(devsim));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(tree(), &esc);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->window(), nullptr);
  EXPECT_FALSE(g_lpApp->f_SystemDialogOpen);
  // One press opens a fresh sheet.
  press(kLifeSystemConfig);
  ASSERT_NE(sheetWindow(), nullptr);
  EXPECT_TRUE(sheetWindow()->isVisible());
  // While EXIT is locked (a row of the Account page is edited), Esc does nothing.
  sheet()->DisableSheetButtons();
  QCoreApplication::sendEvent(tree(), &esc);
  EXPECT_NE(sheetWindow(), nullptr);
  EXPECT_TRUE(sheetWindow()->isVisible());
}

// Presses and releases the left button on the tree item, as a user's click does.
void LifeClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QPointF at = tree->visualItemRect(item).center();
  const QPointF global = tree->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &press);
  QCoreApplication::processEvents();
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &release);
  QCoreApplication::processEvents();
}

TEST_F(SheetLife, ARefusedLeaveKeepsTheOldItemSelectedUnderTheMouse) {
  Devsim devsim;
  ASSERT_TRUE(openSheet(devsim));
  ASSERT_TRUE(select("FTP"));
  type(on<QLineEdit>(PageNumber::Ftp, 1042), "");
  LifeClick(tree(), item("Mail"));
  EXPECT_EQ(windowBoxes->texts(), std::vector<QString>{"You should type the port number"});
  EXPECT_EQ(tree()->currentItem(), item("FTP"));
  EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{item("FTP")});
  EXPECT_TRUE(sheet()->page(PageNumber::Ftp)->isVisible());
  // An allowed leave follows the mouse.
  type(on<QLineEdit>(PageNumber::Ftp, 1042), "21");
  LifeClick(tree(), item("Mail"));
  EXPECT_EQ(tree()->currentItem(), item("Mail"));
  EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem*>{item("Mail")});
  EXPECT_TRUE(sheet()->page(PageNumber::Mail)->isVisible());
}

}  // namespace
