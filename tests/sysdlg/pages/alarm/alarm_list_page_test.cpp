#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

#include "gui/lease_wait.h"
#include "gui/program_close.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/lease_pause.h"
#include "platform/other_copy_wait.h"
#include "platform/process.h"
#include "platform/shared_file_lock.h"
#include "res/string_table.h"
#include "settings/system_config.h"
#include "sysdlg/pages/alarm/alarm_list_rows.h"
#include "support/alarm_list_added.h"
#include "support/another_copys_lock.h"
#include "support/failing_replace_step.h"
#include "support/reads_of_a_file.h"
#include "support/trace_log_file.h"
#include "support_qt/process_events_until.h"
#include "support_qt/wait_bound.h"
#include "support_qt/window_system_input.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;
namespace fs = std::filesystem;

namespace {

QString AlarmPageText(unsigned id) { return QString::fromUtf8(tavix::res::LoadStringText(id)); }

// The program's windows wait for another copy's lock as the program installs it: the GUI loop turns.
class WindowsWaitForLocks {
 public:
  WindowsWaitForLocks() : previous_(tavix::platform::setLeasePause(nullptr)) { tavix::gui::installWindowLeaseWait(); }
  ~WindowsWaitForLocks() { tavix::platform::setLeasePause(previous_); }
  WindowsWaitForLocks(const WindowsWaitForLocks&) = delete;
  WindowsWaitForLocks& operator=(const WindowsWaitForLocks&) = delete;

 private:
  tavix::platform::LeasePause previous_;
};

// How long a test lets another copy hold the list before it lets go anyway: half the wait for the
// lock, so a call held up by that wait shows as held up rather than as a failed change.
constexpr auto kLetGoAnywayAfter = std::chrono::milliseconds(tavix::platform::kSharedFileLockWaitMs / 2);

TEST(AlarmListRows, SelectionAfterADeleteStaysOnItsIndexWhileItNamesARow) {
  struct Case {
    int deleted, remaining, selected;
  };
  constexpr Case kCases[] = {{1, 3, 1}, {2, 3, 2}, {3, 3, 0}, {0, 0, -1}};
  for (const Case& c : kCases) EXPECT_EQ(tavix::sysdlg::RowAfterDelete(c.deleted, c.remaining), c.selected) << c.deleted;
}

class AlarmListPage : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  AlarmListPage() {
    previousFolder_ = tavix::platform::programFolder();
    tavix::platform::setProgramFolder(folder_.path().toStdString());
  }
  ~AlarmListPage() override {
    // What a test handed the list's writer is done with before its folder goes.
    g_AlarmDB.AlarmDB_EndWriter();
    tavix::platform::setProcessRunner({});
    tavix::platform::setProgramFolder(previousFolder_);
  }

  fs::path listPath() const { return fs::path(folder_.path().toStdString()) / "AlarmData.dat"; }
  // A recording file in the program folder; `present` false leaves it missing.
  std::string recording(const std::string& name, bool present = true) const {
    const fs::path path = fs::path(folder_.path().toStdString()) / name;
    if (present) std::ofstream(path) << "frames";
    return path.string();
  }
  void writeList(const std::vector<std::string>& paths, WORD magic = ALARMDB_MAGIC) const {
    std::ofstream out(listPath(), std::ios::binary);
    const WORD header[2] = {magic, static_cast<WORD>(paths.size())};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      AlarmDBRecord record;
      record.stStartTime.wYear = 2026;
      record.stStartTime.wMonth = 12;
      record.stStartTime.wDay = static_cast<WORD>(i + 1);
      record.dwFrames = static_cast<DWORD>(100 + i);
      std::snprintf(record.szSource, sizeof record.szSource, "127.0.0.%zu", i + 1);
      std::strncpy(record.szPath, paths[i].c_str(), sizeof record.szPath - 1);
      out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
  }
  std::vector<char> listBytes() const {
    std::ifstream in(listPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool openList(const Devsim& devsim) {
    if (!open(devsim)) return false;
    return select("Alarm List");
  }
  QTreeWidget* list() const { return on<QTreeWidget>(PageNumber::AlarmList, 1364); }
  // The page's word on a list that was no list and is now kept under `keptAs`.
  static QString keptAside(const std::string& keptAs) {
    return AlarmPageText(4152) + '\n' + QString::fromStdString(keptAs);
  }
  QString pathBox() const { return on<QPlainTextEdit>(PageNumber::AlarmList, 1040)->toPlainText(); }
  // The page's word on a list it cannot read, which it leaves as it is.
  QString unreadable(const std::string& reason) const {
    return AlarmPageText(4160) + '\n' + QString::fromStdString(listPath().string()) + '\n' + QString::fromStdString(reason);
  }
  // Each entry of the program folder, a link with its target.
  std::set<std::string> folderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(listPath().parent_path())) {
      std::string name = entry.path().filename().string();
      if (entry.is_symlink()) name += " -> " + fs::read_symlink(entry.path()).string();
      names.insert(name);
    }
    return names;
  }
  // A folder of the user's with a letter in it.
  void makeFolderWithALetter(const fs::path& folder) const {
    fs::create_directory(folder);
    std::ofstream(folder / "letter.txt") << "mine";
  }
  void makeLinkToAFolder() const {
    makeFolderWithALetter(listPath().parent_path() / "Documents");
    fs::create_symlink("Documents", listPath());
  }
  void makePipe() const { ::mkfifo(listPath().c_str(), 0600); }
  void deleteRow(int row) {
    list()->clearSelection();
    pick(list(), row);
    on<QPushButton>(PageNumber::AlarmList, 1068)->click();
  }

  // A change of the page's to the list, which waits for another copy's lock.
  struct ListChange {
    const char* name;
    // Brings the page, open on a list of two records, to the step before the change.
    std::function<void()> prepare;
    std::function<void()> make;
  };
  std::vector<ListChange> listChanges() {
    return {
        {"a Delete", [] {}, [this] { deleteRow(0); }},
        {"a Clear All", [] {}, [this] { on<QPushButton>(PageNumber::AlarmList, 1365)->click(); }},
        {"a Refresh that makes the missing list", [this] { fs::remove(listPath()); },
         [this] { on<QPushButton>(PageNumber::AlarmList, 1311)->click(); }},
    };
  }
  // The page open on two records, at the step before `change`.
  bool openBefore(const Devsim& devsim, const ListChange& change) {
    writeList({recording("0.avi"), recording("1.avi")});
    if (!openList(devsim)) return false;
    change.prepare();
    return true;
  }

 private:
  QTemporaryDir folder_;
  fs::path previousFolder_;
};

TEST_F(AlarmListPage, AMissingListIsCreatedEmptyAndAForeignFileIsMovedAside) {
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  EXPECT_EQ(listBytes(), (std::vector<char>{char(0x87), char(0x99), 0, 0}));
  EXPECT_EQ(list()->topLevelItemCount(), 0);

  writeList({recording("a.avi")}, 0x1234);
  on<QPushButton>(PageNumber::AlarmList, 1311)->click();
  EXPECT_EQ(list()->topLevelItemCount(), 0);
  EXPECT_TRUE(fs::exists(listPath().string() + ".bad"));
  EXPECT_EQ(boxTexts(), std::vector<QString>{keptAside(listPath().string() + ".bad")});
}

// A list behind a link that is no list is moved aside where the link leads, the link stays, and
// the page says so; one too short for its header is told as the Part tells it, and where it is kept.
TEST_F(AlarmListPage, AForeignFileBehindALinkIsKeptWhereTheLinkLeadsAndTold) {
  const fs::path kept = listPath().parent_path() / "kept" / "alarms.dat";
  fs::create_directories(kept.parent_path());
  fs::create_symlink(kept, listPath());
  std::ofstream(kept, std::ios::binary) << "not a list";
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  EXPECT_EQ(boxTexts(), std::vector<QString>{keptAside(kept.string() + ".bad")});
  EXPECT_TRUE(fs::is_symlink(listPath()));
  EXPECT_FALSE(fs::exists(listPath().string() + ".bad"));

  std::ofstream(kept, std::ios::binary) << "x";
  on<QPushButton>(PageNumber::AlarmList, 1311)->click();
  EXPECT_EQ(boxTexts().back(), "Read alarm database file is failed\n" + keptAside(kept.string() + ".bad1"));
  EXPECT_TRUE(fs::is_symlink(listPath()));
}

// A Delete whose list cannot be written says so in a box naming the file, and the page shows what
// the file holds; one written without its folder reaching the disk is told as written.
TEST_F(AlarmListPage, ADeleteThatIsNotSavedIsToldAndThePageShowsTheFile) {
  struct Case {
    tavix::platform::ReplaceStep failing;
    int error;
    unsigned text;
    int rows;
  };
  const Case kCases[] = {{tavix::platform::ReplaceStep::kMakeNewFile, EROFS, 4150, 2},
                         {tavix::platform::ReplaceStep::kSyncFolder, EIO, 4151, 1}};
  for (const Case& c : kCases) {
    writeList({recording("0.avi"), recording("1.avi")});
    const std::vector<char> before = listBytes();
    Devsim devsim({"--model", "K47R"});
    ASSERT_TRUE(openList(devsim));
    clearBoxes();
    {
      tavix::test::FailingReplaceStep fault(c.failing, c.error);
      deleteRow(0);
    }
    const QString want = AlarmPageText(c.text) + '\n' + QString::fromStdString(listPath().string()) + '\n' +
                         QString::fromStdString(std::generic_category().message(c.error));
    EXPECT_EQ(boxTexts(), std::vector<QString>{want}) << c.error;
    EXPECT_EQ(list()->topLevelItemCount(), c.rows) << c.error;
    if (c.rows == 2) {
      EXPECT_EQ(listBytes(), before) << c.error;
    }
    EXPECT_EQ(listBytes()[2], c.rows) << c.error;
  }
}

// A folder of the user's (behind a link) or a named pipe where the list is expected is told as a
// list the page cannot read, naming it and why, on opening and on Refresh; nothing moves it or
// makes a file in its place.
TEST_F(AlarmListPage, AListThatIsNoRegularFileIsToldAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const Case kCases[] = {
      {"a link to a folder of the user's", [this] { makeLinkToAFolder(); }, "Is a directory"},
      {"a named pipe", [this] { makePipe(); }, "Not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.make();
    const std::set<std::string> before = folderEntries();
    Devsim devsim({"--model", "K47R"});
    ASSERT_TRUE(openList(devsim));
    EXPECT_EQ(boxTexts(), std::vector<QString>{unreadable(c.reason)});
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    on<QPushButton>(PageNumber::AlarmList, 1311)->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>(2, unreadable(c.reason)));
    EXPECT_EQ(folderEntries(), before);
    clearBoxes();
    fs::remove_all(listPath().parent_path() / "Documents");
    fs::remove(listPath());
  }
}

// A list that turns into a folder after the page loaded it: Clear All says it cannot be read and
// leaves the folder as it is.
TEST_F(AlarmListPage, AClearAllOverAFolderLeavesItAsItIs) {
  writeList({recording("0.avi"), recording("1.avi")});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  ASSERT_EQ(list()->topLevelItemCount(), 2);
  fs::remove(listPath());
  makeFolderWithALetter(listPath());
  const std::set<std::string> before = folderEntries();
  on<QPushButton>(PageNumber::AlarmList, 1365)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>(2, unreadable("Is a directory")));
  EXPECT_EQ(folderEntries(), before);
  std::ifstream letter(listPath() / "letter.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letter), {}), "mine");
}

// A list that is no list and cannot be kept aside (every name for it taken) is told on loading with
// the reason, as a Delete tells it, and noted in trace.log; it stays as it is.
TEST_F(AlarmListPage, AForeignListThatCannotBeKeptAsideIsToldWithTheReason) {
  const tavix::test::TraceLogFile trace(listPath().parent_path());
  writeList({recording("a.avi")}, 0x1234);
  const std::vector<char> before = listBytes();
  std::ofstream(listPath().string() + ".bad") << 0;
  for (int i = 1; i < 1000; ++i) std::ofstream(listPath().string() + ".bad" + std::to_string(i)) << i;
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  const QString file = QString::fromStdString(listPath().string());
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Read alarm database file is failed\n" + AlarmPageText(4150) + '\n' + file +
                                             "\nFile exists"});
  EXPECT_EQ(listBytes(), before);
  EXPECT_NE(trace.text().find(listPath().string() + " could not be saved (File exists)"), std::string::npos)
      << trace.text();
}

// Another copy holds the list through the whole wait: the change is not made, and the box says
// another copy is changing the file, as the address book says it.
TEST_F(AlarmListPage, AChangeWhileAnotherCopyHoldsTheListSaysAnotherCopyIsChangingIt) {
  // The wait runs out at its first pause.
  const auto previous = tavix::platform::setLeasePause([](std::uint32_t) { return false; });
  for (const ListChange& change : listChanges()) {
    SCOPED_TRACE(change.name);
    Devsim devsim({"--model", "K47R"});
    ASSERT_TRUE(openBefore(devsim, change));
    const std::vector<char> before = listBytes();
    clearBoxes();
    {
      tavix::test::AnotherCopysLock held(listPath());
      change.make();
    }
    EXPECT_EQ(boxTexts(), std::vector<QString>{AlarmPageText(4171) + '\n' + QString::fromStdString(listPath().string())});
    EXPECT_EQ(listBytes(), before);
  }
  tavix::platform::setLeasePause(previous);
}

// Each way the user closes the sheet (the window system's close, Esc, a click on EXIT) while a change
// waits for the list another copy holds ends the wait at once: the change is not made, no box follows
// the close, trace.log tells what was not saved, and the sheet closes.
TEST_F(AlarmListPage, TheSheetsCloseDuringAChangesWaitEndsItAtOnceUnsaved) {
  struct CloseWay {
    const char* name;
    void (*close)(QDialog&);
  };
  const CloseWay kCloseWays[] = {
      {"the window system's close",
       [](QDialog& window) { QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); }},
      {"Esc", [](QDialog& window) { tavix::test::PressKeyAsWindowSystem(window, Qt::Key_Escape); }},
      {"EXIT", [](QDialog& window) { tavix::test::ClickAsWindowSystem(*window.findChild<QPushButton*>("8000")); }},
  };
  const tavix::test::TraceLogFile trace(listPath().parent_path());
  const WindowsWaitForLocks windowsWait;
  // A wait the close misses ends after this, and fails its case rather than the whole test's time.
  constexpr int kCaseBoundMs = TAVIX_TEST_TIMEOUT_MS / 20;
  for (const CloseWay& way : kCloseWays) {
    for (const ListChange& change : listChanges()) {
      SCOPED_TRACE(std::string(way.name) + " during " + change.name);
      Devsim devsim({"--model", "K47R"});
      ASSERT_TRUE(openBefore(devsim, change));
      const std::vector<char> before = listBytes();
      const std::size_t traceBefore = trace.text().size();
      clearBoxes();
      QPointer<QDialog> window = sheet->window();
      window->show();
      QCoreApplication::processEvents();
      tavix::test::AnotherCopysLock held(listPath());
      // Ten seconds of waiting last a thousand: only the close ends the wait within the test's time.
      tavix::platform::setTimeScale(100.0);
      bool closedDuringTheWait = false;
      // The first turn of the GUI loop comes inside the change's wait.
      QTimer::singleShot(0, window, [window, &way, &closedDuringTheWait] {
        closedDuringTheWait = tavix::platform::inOtherCopyWait();
        way.close(*window);
      });
      tavix::test::WaitBound bound(kCaseBoundMs);
      change.make();
      tavix::platform::setTimeScale(1.0);
      if (bound.end()) {
        ADD_FAILURE() << "the change waited on after the sheet's close";
        tavix::gui::EndProgramClose();
        continue;
      }
      EXPECT_TRUE(closedDuringTheWait);
      EXPECT_TRUE(tavix::test::processEventsUntil([&window] { return !window || !window->isVisible(); }))
          << "the sheet did not close";
      EXPECT_EQ(boxTexts(), std::vector<QString>{});
      EXPECT_EQ(listBytes(), before);
      EXPECT_NE(trace.text().find(listPath().string() + " could not be saved", traceBefore), std::string::npos)
          << trace.text();
    }
  }
}

// While a Delete waits for another copy's lock (the GUI loop turning), a new alarm's recording
// starts on the stream's thread and a finished one is handed to the list at once: the wait holds
// nothing they need. Once the list is free the Delete and the new record both land.
TEST_F(AlarmListPage, ADeleteWaitingForAnotherCopyHoldsNeitherTheStreamNorTheRecorder) {
  writeList({recording("0.avi"), recording("1.avi")});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  clearBoxes();
  const WindowsWaitForLocks windowsWait;
  tavix::test::AnotherCopysLock held(listPath());
  const std::string started = recording("2.avi");
  tavix::test::AlarmListWord word;
  std::atomic<bool> streamWentOn{false};
  std::thread stream;
  // The first turn of the GUI loop comes inside the Delete's wait.
  QTimer::singleShot(0, [&] {
    stream = std::thread([&] {
      g_AlarmDB.AlarmDB_SetCurrentFile(started);
      g_AlarmDB.AlarmDB_AddRecord(7, "127.0.0.9", word.told());
      streamWentOn = true;
    });
  });
  bool wentOnWhileHeld = false;
  const auto waitStarted = std::chrono::steady_clock::now();
  QTimer letGo;
  QObject::connect(&letGo, &QTimer::timeout, [&] {
    if (!streamWentOn && std::chrono::steady_clock::now() - waitStarted < kLetGoAnywayAfter) return;
    wentOnWhileHeld = streamWentOn;
    held.letGo();
    letGo.stop();
  });
  letGo.start(5);
  deleteRow(0);
  held.letGo();
  if (stream.joinable()) stream.join();
  EXPECT_TRUE(wentOnWhileHeld) << "the stream waited for the Delete's wait";
  EXPECT_EQ(boxTexts(), std::vector<QString>{});
  tavix::settings::AlarmDBSave added;
  ASSERT_TRUE(word.await(added));
  EXPECT_TRUE(added.written.done());
  on<QPushButton>(PageNumber::AlarmList, 1311)->click();
  ASSERT_EQ(list()->topLevelItemCount(), 2);
  EXPECT_EQ(list()->topLevelItem(0)->text(3), "101");
  EXPECT_EQ(list()->topLevelItem(1)->text(3), "7");
}

// Refresh while a finished recording waits for the list another copy holds: the page reads the list
// at once and shows what it holds; the record shows once the list was free.
TEST_F(AlarmListPage, ARefreshAnswersWhileAFinishedRecordingWaitsForTheList) {
  writeList({recording("0.avi")});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  tavix::test::AnotherCopysLock held(listPath());
  tavix::test::AlarmListWord word;
  const tavix::test::ReadsOfAFile reads(listPath());
  g_AlarmDB.AlarmDB_SetCurrentFile(recording("1.avi"));
  ASSERT_EQ(g_AlarmDB.AlarmDB_AddRecord(9, "127.0.0.9", word.told()), 1);
  // The writer has read the list, and goes on to wait for the lock.
  ASSERT_TRUE(reads.oneEnded(kLetGoAnywayAfter));
  std::promise<void> refreshed;
  std::atomic<bool> letGoAnyway{false};
  std::thread otherCopy([&, answered = refreshed.get_future()] {
    letGoAnyway = answered.wait_for(kLetGoAnywayAfter) != std::future_status::ready;
    held.letGo();
  });
  on<QPushButton>(PageNumber::AlarmList, 1311)->click();
  refreshed.set_value();
  otherCopy.join();
  EXPECT_FALSE(letGoAnyway) << "the Refresh waited for the finished recording's wait";
  EXPECT_EQ(list()->topLevelItemCount(), 1);
  tavix::settings::AlarmDBSave added;
  ASSERT_TRUE(word.await(added));
  EXPECT_TRUE(added.written.done());
  on<QPushButton>(PageNumber::AlarmList, 1311)->click();
  EXPECT_EQ(list()->topLevelItemCount(), 2);
  EXPECT_EQ(boxTexts(), std::vector<QString>{});
}

TEST_F(AlarmListPage, RowsShowTheRecordsAndAMissingRecordingIsMarked) {
  writeList({recording("gone.avi", false), recording("here.avi")});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  ASSERT_EQ(list()->topLevelItemCount(), 2);
  EXPECT_EQ(list()->topLevelItem(1)->text(1), "127.0.0.2");
  EXPECT_EQ(list()->topLevelItem(1)->text(2), "2026.12.02 00:00:00");
  EXPECT_EQ(list()->topLevelItem(1)->text(3), "101");
  EXPECT_TRUE(pathBox().endsWith("gone.avi (File not found)"));
  std::vector<std::vector<std::string>> started;
  tavix::platform::setProcessRunner([&](const fs::path&, const std::vector<std::string>& args) {
    started.push_back(args);
    return true;
  });
  on<QPushButton>(PageNumber::AlarmList, 1367)->click();
  EXPECT_TRUE(started.empty());
}

TEST_F(AlarmListPage, DeletesFollowTheSelectionRuleAndASecondDeleteWorks) {
  struct Case {
    int deleted;
    int selected;
  };
  constexpr Case kCases[] = {{1, 1}, {2, 2}, {3, 0}};
  for (const Case& c : kCases) {
    writeList({recording("0.avi"), recording("1.avi"), recording("2.avi"), recording("3.avi")});
    Devsim devsim({"--model", "K47R"});
    ASSERT_TRUE(openList(devsim));
    deleteRow(c.deleted);
    ASSERT_EQ(list()->topLevelItemCount(), 3) << c.deleted;
    EXPECT_EQ(list()->indexOfTopLevelItem(list()->currentItem()), c.selected) << c.deleted;
    EXPECT_EQ(listBytes()[2], 3);
    deleteRow(0);
    EXPECT_EQ(list()->topLevelItemCount(), 2) << c.deleted;
    EXPECT_EQ(listBytes()[2], 2);
  }
}

TEST_F(AlarmListPage, DeletingTheOnlyRowEmptiesThePathAndEmptyOrUnselectedDeletesChangeNothing) {
  writeList({recording("only.avi")});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  list()->clearSelection();
  const std::vector<char> before = listBytes();
  on<QPushButton>(PageNumber::AlarmList, 1068)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"You should select a account before press delete button"});
  EXPECT_EQ(listBytes(), before);
  deleteRow(0);
  EXPECT_TRUE(pathBox().isEmpty());
  EXPECT_EQ(listBytes(), (std::vector<char>{char(0x87), char(0x99), 0, 0}));
  on<QPushButton>(PageNumber::AlarmList, 1068)->click();
  EXPECT_EQ(boxTexts().back(), "No item could be deleted");
  on<QPushButton>(PageNumber::AlarmList, 1365)->click();
  EXPECT_EQ(boxTexts().size(), 2u);
}

TEST_F(AlarmListPage, ADoubleClickPlaysExactlyThePathAndAMissingPlayerIsReported) {
  const std::string path = recording("alarm with blanks.avi");
  writeList({path});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  std::vector<std::string> args;
  tavix::platform::setProcessRunner([&](const fs::path& program, const std::vector<std::string>& a) {
    EXPECT_EQ(program.filename(), "VideoPlayer");
    args = a;
    return true;
  });
  pick(list(), 0);
  emit list()->itemDoubleClicked(list()->topLevelItem(0), 0);
  EXPECT_EQ(args, std::vector<std::string>{path});
  tavix::platform::setProcessRunner([](const fs::path&, const std::vector<std::string>&) { return false; });
  on<QPushButton>(PageNumber::AlarmList, 1367)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Execuate player is failed"});
}

// The path box is read-only and only shows the row's path: PLAY plays the recorded path with its
// own bytes, also those UTF-8 cannot show, whatever the box holds.
TEST_F(AlarmListPage, PlayPlaysTheRecordedPathWhateverItsBoxShows) {
  const std::string path = recording("alarm \xe9t\xe9.avi");
  writeList({path});
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(openList(devsim));
  std::vector<std::vector<std::string>> started;
  tavix::platform::setProcessRunner([&](const fs::path&, const std::vector<std::string>& args) {
    started.push_back(args);
    return true;
  });
  on<QPushButton>(PageNumber::AlarmList, 1367)->click();
  on<QPlainTextEdit>(PageNumber::AlarmList, 1040)->setPlainText("elsewhere.avi");
  on<QPushButton>(PageNumber::AlarmList, 1367)->click();
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{path}, {path}}));
}

}  // namespace
