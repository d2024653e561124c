// A file another process holds under a lease, or a lock another copy of the program holds, taken on
// the GUI thread: the windows go on taking their events while the open or the lock waits, and a
// signal that starts the program's close ends the wait.
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <thread>

#include "gui/close_signals.h"
#include "gui/lease_wait.h"
#include "gui/main_window_close.h"
#include "gui/program_close.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "platform/lease_pause.h"
#include "platform/other_copy_wait.h"
#include "platform/regular_file.h"
#include "platform/shared_file_lock.h"
#include "platform/thread.h"
#include "support_qt/first_paint.h"
#include "support_qt/process_events_until.h"
#include "support_qt/wait_bound.h"
#include "support_qt/waiting_dialog.h"
#include "support_qt/window_system_input.h"

using tavix::platform::LeasePause;
using tavix::platform::LockRefusal;
using tavix::platform::RegularFile;
using tavix::platform::SharedFileLock;

namespace {

// A child process that holds a write lease on a file and ignores the kernel's request to give it
// up, so every non-blocking open of the file by another process is refused until it is told.
class LeaseHolder {
 public:
  explicit LeaseHolder(const std::filesystem::path& file) {
    int ready[2];
    int hold[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(hold, O_CLOEXEC) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    const char* name = file.c_str();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The child keeps only its own ends, so it sees the end of the commands when the test goes.
      ::close(hold[1]);
      ::close(ready[0]);
      holdLease(name, hold[0], ready[1]);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    answers_ = ready[0];
    commands_ = hold[1];
    leased_ = pid_ > 0 && answer() == 'L';
  }
  ~LeaseHolder() {
    if (commands_ >= 0) ::close(commands_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (answers_ >= 0) ::close(answers_);
  }
  LeaseHolder(const LeaseHolder&) = delete;
  LeaseHolder& operator=(const LeaseHolder&) = delete;

  bool leased() const { return leased_; }
  // Gives the lease up and returns once it has.
  bool giveUp() { return ::write(commands_, "U", 1) == 1 && answer() == 'U'; }

 private:
  // Only calls a forked child of a threaded process may make.
  [[noreturn]] static void holdLease(const char* name, int commands, int answers) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGIO, &ignore, nullptr);
    const int fd = ::open(name, O_RDONLY);
    const char state = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'L' : 'N';
    [[maybe_unused]] ssize_t written = ::write(answers, &state, 1);
    char command = 0;
    while (::read(commands, &command, 1) == 1) {
      ::fcntl(fd, F_SETLEASE, F_UNLCK);
      written = ::write(answers, "U", 1);
    }
    ::_exit(0);
  }
  char answer() const {
    pollfd ready{answers_, POLLIN, 0};
    char byte = 0;
    // A generous ceiling for the child's answer on a busy machine.
    if (::poll(&ready, 1, 30000) != 1 || ::read(answers_, &byte, 1) != 1) return 0;
    return byte;
  }

  pid_t pid_ = -1;
  int answers_ = -1;
  int commands_ = -1;
  bool leased_ = false;
};

// Counts the pauses of the installed wait.
std::atomic<LeasePause> g_windowPause{nullptr};
std::atomic<int> g_pauses{0};
bool countedPause(std::uint32_t ms) {
  ++g_pauses;
  const LeasePause pause = g_windowPause.load();
  return pause ? pause(ms) : tavix::platform::sleepMs(ms);
}

class LeaseWait : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavix-lease-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::ofstream(file()) << "[Lumora]\n";
    tavix::gui::installWindowLeaseWait();
    g_windowPause = tavix::platform::setLeasePause(countedPause);
    g_pauses = 0;
  }
  void TearDown() override {
    tavix::platform::setLeasePause(nullptr);
    tavix::platform::setTimeScale(1.0);
    tavix::gui::EndProgramClose();
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path file() const { return folder_ / "Setting.ini"; }

 private:
  std::filesystem::path folder_;
};

TEST_F(LeaseWait, TheWindowsTakeTheirEventsWhileTheOpenWaits) {
  LeaseHolder holder(file());
  if (!holder.leased()) GTEST_SKIP() << "this file system grants no leases";
  // A queued call of the windows, made while the open waits, gets the lease given up.
  bool opening = false;
  bool ranWhileOpening = false;
  QTimer::singleShot(0, [&] {
    ranWhileOpening = opening;
    EXPECT_TRUE(holder.giveUp());
  });
  opening = true;
  RegularFile open(file());
  opening = false;
  EXPECT_TRUE(ranWhileOpening);
  EXPECT_EQ(open.status(), RegularFile::Open::kOpened);
}

TEST_F(LeaseWait, ASignalEndsTheWait) {
  LeaseHolder holder(file());
  if (!holder.leased()) GTEST_SKIP() << "this file system grants no leases";
  // Each pause long enough that the signal surely lands in the first.
  tavix::platform::setTimeScale(20.0);
  tavix::gui::CloseSignals closeSignals([] { tavix::gui::BeginProgramClose(); });
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  RegularFile open(file());
  EXPECT_TRUE(tavix::gui::ProgramClosing());
  EXPECT_EQ(open.status(), RegularFile::Open::kFailed);
  EXPECT_EQ(g_pauses, 1);
}

// The close path saves the settings: an open it makes still gets every try.
TEST_F(LeaseWait, AnOpenOnTheClosePathKeepsItsTries) {
  LeaseHolder holder(file());
  if (!holder.leased()) GTEST_SKIP() << "this file system grants no leases";
  tavix::platform::setTimeScale(0.01);
  tavix::gui::BeginProgramClose();
  RegularFile open(file());
  EXPECT_EQ(open.status(), RegularFile::Open::kFailed);
  EXPECT_EQ(g_pauses, 40);
}

// The windows' pause wakes the GUI thread at its end, not to look at the clock meanwhile.
TEST_F(LeaseWait, ThePauseWakesTheWindowsOnlyAtItsEnd) {
  // Looking at the clock every few tens of milliseconds would block the thread some eight times.
  constexpr std::uint32_t kPauseMs = 400;
  int blocks = 0;
  QObject counter;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &counter,
                   [&blocks] { ++blocks; });
  EXPECT_TRUE(g_windowPause.load()(kPauseMs));
  EXPECT_LE(blocks, 3);
}

// A scale set while the windows pause, on their thread or another, ends the pause soon.
TEST_F(LeaseWait, AScaleDropEndsThePauseUnderWay) {
  constexpr std::uint32_t kLongPauseMs = 120'000;
  constexpr double kCompressed = 0.0005;  // what is left of the pause becomes about 60 ms
  // Both cases fail within a third of the test's time-out.
  constexpr int kCaseBoundMs = TAVIX_TEST_TIMEOUT_MS / 6;
  for (const bool fromAnotherThread : {false, true}) {
    tavix::platform::setTimeScale(1.0);
    std::thread setter;
    QTimer::singleShot(0, [&] {
      if (fromAnotherThread) {
        setter = std::thread([] { tavix::platform::setTimeScale(kCompressed); });
      } else {
        tavix::platform::setTimeScale(kCompressed);
      }
    });
    // A pause that misses the change fails the case rather than the whole test's time.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { tavix::gui::BeginProgramClose(); });
    bound.start(kCaseBoundMs);
    EXPECT_TRUE(g_windowPause.load()(kLongPauseMs))
        << "scale set on " << (fromAnotherThread ? "another thread" : "the GUI thread") << ": still paused after "
        << kCaseBoundMs << " ms";
    if (setter.joinable()) setter.join();
    tavix::gui::EndProgramClose();
  }
}

// Another copy holds the address book's lock (a second descriptor here: flock keeps them apart as it
// keeps two processes apart) while this one waits for it on the GUI thread.
class WindowsLockWait : public LeaseWait {
 protected:
  void SetUp() override {
    LeaseWait::SetUp();
    other_ = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other_, 0);
    ASSERT_EQ(::flock(other_, LOCK_EX | LOCK_NB), 0);
  }
  void TearDown() override {
    letGo();
    LeaseWait::TearDown();
  }
  std::filesystem::path book() const { return file().parent_path() / "IPRecord.dat"; }
  std::filesystem::path lockFile() const { return file().parent_path() / "IPRecord.dat.lock"; }
  void letGo() {
    if (other_ >= 0) ::close(other_);
    other_ = -1;
  }

 private:
  int other_ = -1;
};

// A window asked to repaint while the lock waits paints during the wait; the other copy, letting go
// then, has the lock taken.
TEST_F(WindowsLockWait, AWindowPaintsWhileTheLockWaits) {
  QWidget window;
  window.resize(120, 80);
  window.show();
  QCoreApplication::processEvents();
  bool waiting = false;
  bool paintedWhileWaiting = false;
  tavix::test::FirstPaint watch([&] {
    paintedWhileWaiting = waiting;
    letGo();
  });
  window.installEventFilter(&watch);
  QTimer::singleShot(0, [&window] { window.update(); });
  waiting = true;
  const SharedFileLock taken = SharedFileLock::beside(book());
  waiting = false;
  EXPECT_TRUE(paintedWhileWaiting);
  EXPECT_TRUE(taken.held()) << tavix::platform::errorText(taken.error());
}

// Pauses of the installed wait, on the GUI thread and on others. A wait on the GUI thread that goes
// on past its first pause is ended there, so a wait that sleeps on in the close fails the test
// rather than sleeping out its time.
std::atomic<int> g_guiPauses{0};
std::atomic<int> g_workerPauses{0};
bool pauseCountedByThread(std::uint32_t ms) {
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    if (++g_guiPauses > 1) return false;
  } else {
    ++g_workerPauses;
  }
  return g_windowPause.load()(ms);
}

// The close ends the wait under way on another thread, and a wait on the GUI thread that begins in
// the close gives up at once, with no pause.
TEST_F(WindowsLockWait, TheCloseEndsTheWaitsOnEveryThreadAtOnce) {
  // Ten seconds of waiting last a thousand: only the close ends a wait within the test's time.
  tavix::platform::setTimeScale(100.0);
  g_guiPauses = 0;
  g_workerPauses = 0;
  tavix::platform::setLeasePause(pauseCountedByThread);
  auto worker = std::async(std::launch::async, [this] { return SharedFileLock::beside(book()).refusal().kind; });
  // The close begins once the worker's wait has surely paused.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4);
  while (g_workerPauses == 0 && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  tavix::gui::BeginProgramClose();
  const SharedFileLock onTheGuiThread = SharedFileLock::beside(book());
  EXPECT_FALSE(onTheGuiThread.held());
  EXPECT_EQ(onTheGuiThread.refusal().kind, LockRefusal::Kind::kHeldElsewhere);
  EXPECT_EQ(g_guiPauses, 0) << "the wait begun in the close paused";
  const bool ended = worker.wait_for(std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4)) == std::future_status::ready;
  if (!ended) letGo();
  EXPECT_GT(g_workerPauses, 0);
  ASSERT_TRUE(ended) << "the worker's wait went on after the close began";
  EXPECT_EQ(worker.get(), LockRefusal::Kind::kHeldElsewhere);
}

// A window's close during the wait for another copy's lock ends the wait at once, the lock not taken
// and the wait told as cut, by each of its ways: the close of a window whose close ends the program
// begins the program's close, as a signal does; any other window's close is carried out once the wait
// has ended, a dialog's own close keys (its Cancel, Esc) keeping the result they give it.
TEST_F(WindowsLockWait, AWindowsCloseEndsTheWaitAtOnce) {
  struct Case {
    const char* name;
    bool endsProgram;
    void (*close)(tavix::test::WaitingDialog&);
    int result;
  };
  constexpr auto ownClose = [](tavix::test::WaitingDialog& window) { window.close(); };
  constexpr auto windowSystemsClose = [](tavix::test::WaitingDialog& window) {
    QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
  };
  const Case kCases[] = {
      {"a window's own close", false, ownClose, QDialog::Rejected},
      {"the window system's close of a window", false, windowSystemsClose, QDialog::Rejected},
      {"the close key of a window whose close ends the program", true, ownClose, QDialog::Rejected},
      {"the window system's close of a window whose close ends the program", true, windowSystemsClose,
       QDialog::Rejected},
      {"Esc in a dialog", false,
       [](tavix::test::WaitingDialog& window) { tavix::test::PressKeyAsWindowSystem(window, Qt::Key_Escape); },
       QDialog::Rejected},
      {"a click on a dialog's own close key", false,
       [](tavix::test::WaitingDialog& window) { tavix::test::ClickAsWindowSystem(*window.cancel); }, QDialog::Accepted},
  };
  // Ten seconds of waiting last a thousand: only the close ends the wait within the test's time.
  tavix::platform::setTimeScale(100.0);
  // A wait the close misses ends after this, and fails its case rather than the whole test's time.
  constexpr int kCaseBoundMs = TAVIX_TEST_TIMEOUT_MS / 10;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool programClosed = false;
    tavix::gui::SetProgramClose([&programClosed] { programClosed = true; });
    tavix::test::WaitingDialog window;
    if (c.endsProgram) tavix::gui::MarkCloseEndsProgram(window);
    window.show();
    QCoreApplication::processEvents();
    bool closedDuringTheWait = false;
    QTimer::singleShot(0, &window, [&window, &c, &closedDuringTheWait] {
      closedDuringTheWait = tavix::platform::inOtherCopyWait();
      c.close(window);
    });
    tavix::test::WaitBound bound(kCaseBoundMs);
    const SharedFileLock taken = SharedFileLock::beside(book());
    if (bound.end()) {
      ADD_FAILURE() << "the wait went on after the close";
      tavix::gui::SetProgramClose({});
      tavix::gui::EndProgramClose();
      continue;
    }
    EXPECT_TRUE(closedDuringTheWait);
    EXPECT_FALSE(taken.held());
    EXPECT_EQ(taken.refusal().kind, LockRefusal::Kind::kHeldElsewhere);
    EXPECT_TRUE(taken.refusal().cut);
    EXPECT_EQ(tavix::gui::ProgramClosing(), c.endsProgram);
    if (c.endsProgram) {
      EXPECT_TRUE(tavix::test::processEventsUntil([&programClosed] { return programClosed; }));
    } else {
      EXPECT_TRUE(tavix::test::processEventsUntil([&window] { return !window.isVisible(); }))
          << "the close was not carried out after the wait";
      EXPECT_FALSE(programClosed);
      EXPECT_EQ(window.result(), c.result);
    }
    tavix::gui::SetProgramClose({});
    tavix::gui::EndProgramClose();
  }
}

// During the wait for another copy's lock, everything but a window's close is held back as before:
// a click on any other key, a typed letter, Enter, and Esc in a dialog without a close key of its own
// (Esc is not every window's close). The wait goes on, and takes the lock once the other copy lets go.
TEST_F(WindowsLockWait, OtherInputDuringTheWaitIsHeldBack) {
  tavix::test::WaitingDialog window;
  QDialog unmarked;
  unmarked.resize(80, 40);
  unmarked.setResult(tavix::test::WaitingDialog::kUnset);
  unmarked.show();
  window.show();
  window.activateWindow();
  window.text->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(window.focusWidget(), window.text) << "the letter would go elsewhere";
  bool sentDuringTheWait = false;
  QTimer::singleShot(0, &window, [&] {
    sentDuringTheWait = tavix::platform::inOtherCopyWait();
    tavix::test::PressKeyAsWindowSystem(window, Qt::Key_A, "a");
    tavix::test::ClickAsWindowSystem(*window.other);
    tavix::test::PressKeyAsWindowSystem(window, Qt::Key_Return);
    tavix::test::PressKeyAsWindowSystem(unmarked, Qt::Key_Escape);
    // The wait's next try, after the input, finds the lock free.
    letGo();
  });
  tavix::test::WaitBound bound(TAVIX_TEST_TIMEOUT_MS / 4);
  const SharedFileLock taken = SharedFileLock::beside(book());
  EXPECT_FALSE(bound.end()) << "the wait went on after the other copy let go";
  EXPECT_TRUE(sentDuringTheWait);
  EXPECT_TRUE(taken.held()) << tavix::platform::errorText(taken.error());
  EXPECT_FALSE(taken.refusal().cut);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.otherClicks, 0);
  EXPECT_EQ(window.text->text(), "");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.result(), tavix::test::WaitingDialog::kUnset);
  EXPECT_TRUE(unmarked.isVisible());
  EXPECT_EQ(unmarked.result(), tavix::test::WaitingDialog::kUnset);
}

}  // namespace
