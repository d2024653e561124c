// The built program as a process of its own: a signal while the address book's ADD waits for the
// book's lock, which another copy holds, with trace.log held by it too, ends the program at once:
// neither the wait nor the lines the close notes wait out the other copy.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "settings/temp_folder.h"
#include "sysdlg/program_process.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::process::kExitBoundMs;
using tavix::test::process::kExitLookMs;
using tavix::test::process::LookUntil;
using tavix::test::process::MsSince;
using tavix::test::process::ProgramProcess;

// The login window's Address key, in its fixed layout.
constexpr int kAddressButtonX = 47;
constexpr int kAddressButtonY = 67;
// The book's row of buttons and entry boxes, from its bottom edge; the x of each in its fixed layout.
constexpr int kRowFromBottom = 26;
constexpr int kAddX = 54;
constexpr int kEntryAddressX = 219;
constexpr int kEntryPortX = 336;
constexpr int kEntryOkX = 534;
// The close's 3 s with room for a loaded machine, well short of the 10 s a wait for another copy
// takes.
constexpr int kCloseBoundMs = 6000;
// Esc's close of the book: room for a loaded machine, well short of the wait's own end.
constexpr int kEscBoundMs = 5000;

// Another copy's hold of a lock on `file`, made when missing, for as long as the object lives.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldElsewhere() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

class ProgramSignalAtTheBooksLock : public ProgramProcess {
 protected:
  // Whether the program has `file` open; one that ends while its descriptors are read has none.
  bool HasOpen(const fs::path& file) const {
    std::error_code error;
    const fs::path fds = "/proc/" + std::to_string(program_->pid()) + "/fd";
    for (fs::directory_iterator fd(fds, error), end; !error && fd != end; fd.increment(error)) {
      std::error_code gone;
      if (fs::read_symlink(fd->path(), gone) == file) return true;
    }
    return false;
  }
  fs::path BookLock() const { return programs() / "IPRecord.dat.lock"; }
  // The program at its login window, another copy holding the book's lock, and the address book's
  // ADD of an entry, which then waits for that lock; the book's window is `book`.
  void AddWhileHeld(std::string& book) {
    ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046"}));
    bookLock_ = std::make_unique<HeldElsewhere>(BookLock());
    ASSERT_TRUE(bookLock_->held());
    ASSERT_TRUE(ClickIn(login_, kAddressButtonX, kAddressButtonY));
    const auto opened = FindWindow("^IP Address Book$");
    ASSERT_TRUE(opened) << "the address book did not open";
    book = *opened;
    const auto geometry = Geometry(book);
    ASSERT_TRUE(geometry);
    const int row = geometry->height - kRowFromBottom;
    // ADD puts the caret in the user box.
    ASSERT_TRUE(ClickIn(book, kAddX, row));
    ASSERT_TRUE(TypeText("ops"));
    ASSERT_TRUE(ClickIn(book, kEntryAddressX, row));
    ASSERT_TRUE(TypeText("127.0.0.1"));
    ASSERT_TRUE(ClickIn(book, kEntryPortX, row));
    ASSERT_TRUE(TypeText("80"));
    ASSERT_TRUE(ClickIn(book, kEntryOkX, row));
    ASSERT_TRUE(LookUntil([&] { return HasOpen(BookLock()); })) << "the ADD did not wait for the book's lock";
  }

  std::unique_ptr<HeldElsewhere> bookLock_;
};

TEST_F(ProgramSignalAtTheBooksLock, ASignalDuringTheAddsWaitEndsTheProgramAtOnce) {
  std::string book;
  AddWhileHeld(book);
  if (HasFatalFailure()) return;

  // Every line the close notes waits for trace.log too.
  const HeldElsewhere traceLock(programs() / "trace.log");
  ASSERT_TRUE(traceLock.held());
  const auto signalled = tavix::test::process::Clock::now();
  program_->signal(SIGTERM);
  const std::optional<int> status = program_->end(kExitBoundMs);
  const long long tookMs = MsSince(signalled);
  ASSERT_TRUE(status) << "still running " << kExitBoundMs << " ms after the signal";
  RecordProperty("exit_ms_after_signal", static_cast<int>(tookMs));
  EXPECT_TRUE(tavix::test::process::EndedWell(status)) << "wait status " << *status;
  EXPECT_LT(tookMs, kCloseBoundMs);
  EXPECT_FALSE(fs::exists(programs() / "IPRecord.dat")) << "the ADD was saved";
}

// Esc in the book while its ADD waits for the book's lock another copy holds closes the book at once,
// long before the wait would have run out: no box, the book on disk as it was, trace.log telling the
// entry as not saved, and the program still at its login window.
TEST_F(ProgramSignalAtTheBooksLock, EscDuringTheAddsWaitClosesTheBookAtOnce) {
  std::string book;
  AddWhileHeld(book);
  if (HasFatalFailure()) return;
  const std::set<std::string> before = VisibleWindows();
  ASSERT_TRUE(before.count(book)) << "the visible windows are not listed";
  const auto pressed = tavix::test::process::Clock::now();
  ASSERT_TRUE(PressKeys({"Escape"}));
  // Without the close the book stays up behind the box the wait's end shows.
  const bool closed = LookUntil([&] { return !VisibleWindows().count(book); }, kEscBoundMs, kExitLookMs);
  RecordProperty("book_closed_ms_after_esc", static_cast<int>(MsSince(pressed)));
  ASSERT_TRUE(closed) << "the book was still open " << kEscBoundMs << " ms after Esc";
  std::set<std::string> appeared;
  for (const std::string& window : VisibleWindows())
    if (!before.count(window)) appeared.insert(window);
  EXPECT_EQ(appeared, std::set<std::string>{}) << "a window showed after Esc";
  EXPECT_TRUE(program_->running());
  EXPECT_TRUE(VisibleWindows().count(login_)) << "the login window went";
  EXPECT_FALSE(fs::exists(programs() / "IPRecord.dat")) << "the ADD was saved";
  const fs::path trace = programs() / "trace.log";
  EXPECT_TRUE(LookUntil([&] {
    return tavix::test::readFile(trace).find((programs() / "IPRecord.dat").string() + " could not be saved") !=
           std::string::npos;
  })) << tavix::test::readFile(trace);
}

}  // namespace
