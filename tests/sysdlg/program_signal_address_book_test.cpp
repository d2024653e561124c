// The built program as a process of its own: a signal while the address book's ADD waits for the
// book's lock, which another copy holds, with trace.log held by it too, ends the program at once:
// neither the wait nor the lines the close notes wait out the other copy.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sysdlg/program_process.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::process::kExitBoundMs;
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
  // Whether the program has `file` open.
  bool HasOpen(const fs::path& file) const {
    std::error_code error;
    const fs::path fds = "/proc/" + std::to_string(program_->pid()) + "/fd";
    for (const auto& entry : fs::directory_iterator(fds, error))
      if (fs::read_symlink(entry.path(), error) == file) return true;
    return false;
  }
};

TEST_F(ProgramSignalAtTheBooksLock, ASignalDuringTheAddsWaitEndsTheProgramAtOnce) {
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046"}));
  const fs::path lock = programs() / "IPRecord.dat.lock";
  const HeldElsewhere bookLock(lock);
  ASSERT_TRUE(bookLock.held());

  ASSERT_TRUE(ClickIn(login_, kAddressButtonX, kAddressButtonY));
  const auto book = FindWindow("^IP Address Book$");
  ASSERT_TRUE(book) << "the address book did not open";
  const auto geometry = Geometry(*book);
  ASSERT_TRUE(geometry);
  const int row = geometry->height - kRowFromBottom;
  // ADD puts the caret in the user box.
  ASSERT_TRUE(ClickIn(*book, kAddX, row));
  ASSERT_TRUE(TypeText("ops"));
  ASSERT_TRUE(ClickIn(*book, kEntryAddressX, row));
  ASSERT_TRUE(TypeText("127.0.0.1"));
  ASSERT_TRUE(ClickIn(*book, kEntryPortX, row));
  ASSERT_TRUE(TypeText("80"));
  ASSERT_TRUE(ClickIn(*book, kEntryOkX, row));
  ASSERT_TRUE(LookUntil([&] { return HasOpen(lock); })) << "the ADD did not wait for the book's lock";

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

}  // namespace
