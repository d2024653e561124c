#include "settings/trace_log_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/file_io.h"
#include "settings/log_file.h"
#include "settings/trace_log_roll.h"

namespace tavix::settings {
namespace {

// Another copy's roll renames a new log over the one this copy opened; a few fresh opens find it.
constexpr int kOpens = 3;

struct StepStop {
  std::mutex lock;
  TraceLogStepStop stop;
};

// Never destroyed: the log's writer may still write while the program's other statics go.
StepStop& stepStop() {
  static auto* const state = new StepStop;
  return *state;
}

bool stoppedAfter(TraceLogStep step) {
  TraceLogStepStop stop;
  {
    std::lock_guard guard(stepStop().lock);
    stop = stepStop().stop;
  }
  return stop && stop(step);
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Opens and locks the log while it is still the file its path names: kWritten once it is, otherwise
// why not.
TraceFileWrite openLocked(const std::string& path, Descriptor& log) {
  for (int open = 0; open < kOpens; ++open) {
    log = Descriptor(openLogFile(path, O_RDWR | O_CREAT | O_APPEND));
    if (!log.valid()) return errno == EWOULDBLOCK ? TraceFileWrite::kBusy : TraceFileWrite::kFailed;
    if (stoppedAfter(TraceLogStep::kOpened)) return TraceFileWrite::kFailed;
    if (::flock(log.get(), LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? TraceFileWrite::kBusy : TraceFileWrite::kFailed;
    if (stoppedAfter(TraceLogStep::kLocked)) return TraceFileWrite::kFailed;
    // The lock is on the file this descriptor opened, which a roll may have replaced meanwhile.
    struct stat held {};
    struct stat named {};
    if (::fstat(log.get(), &held) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(held, named))
      return TraceFileWrite::kWritten;
  }
  return TraceFileWrite::kBusy;
}

std::optional<std::string> readWhole(int fd) {
  std::string image;
  char chunk[16 * 1024];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return image;
    image.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

enum class Roll { kDone, kStopped, kNotMade };

// Writes `image` to "<log>.roll" beside the file the links of `path` lead to, with the log's mode
// and group, and renames it over that file. Only the copy holding the log's lock uses the name, so
// one a killed copy left is removed.
Roll rollInto(const std::string& path, int logFd, std::string_view image) {
  const std::optional<std::filesystem::path> target = platform::fileBehindLinks(path);
  if (!target) return Roll::kNotMade;
  const std::string rollName = target->string() + ".roll";
  ::unlink(rollName.c_str());
  Descriptor roll(::open(rollName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (!roll.valid()) return Roll::kNotMade;
  if (stoppedAfter(TraceLogStep::kRollFileMade)) return Roll::kStopped;
  struct stat log {};
  // The log keeps its group where the system allows it, and its mode after that (a change of group
  // clears the set-id bits).
  bool written = ::fstat(logFd, &log) == 0 &&
                 (::fchown(roll.get(), static_cast<uid_t>(-1), log.st_gid) == 0 || errno == EPERM) &&
                 ::fchmod(roll.get(), log.st_mode & 07777) == 0;
  written = written && platform::writeAll(roll.get(), image);
  roll = Descriptor();
  if (written && stoppedAfter(TraceLogStep::kRollFileWritten)) return Roll::kStopped;
  if (written && std::rename(rollName.c_str(), target->c_str()) == 0) return Roll::kDone;
  ::unlink(rollName.c_str());
  return Roll::kNotMade;
}

}  // namespace

TraceFileWrite writeTraceEntries(const std::string& path, std::span<const std::string> entries, DWORD limit) {
  Descriptor log;
  if (const TraceFileWrite opened = openLocked(path, log); opened != TraceFileWrite::kWritten) return opened;
  const std::optional<std::string> image = readWhole(log.get());
  if (!image) return TraceFileWrite::kFailed;
  if (stoppedAfter(TraceLogStep::kRead)) return TraceFileWrite::kFailed;
  const RolledTraceLog rolled = addTraceEntries(*image, entries, limit);
  if (rolled.rolled) {
    switch (rollInto(path, log.get(), rolled.image)) {
      case Roll::kDone: return stoppedAfter(TraceLogStep::kRenamed) ? TraceFileWrite::kFailed : TraceFileWrite::kWritten;
      case Roll::kStopped: return TraceFileWrite::kFailed;
      // A folder that takes no new file keeps the entries past the limit; the next roll that can be
      // made brings the log back to it.
      case Roll::kNotMade: break;
    }
  }
  std::string added;
  for (const std::string& entry : entries) added += entry;
  if (!platform::writeAll(log.get(), added)) {
    // A write cut short (a file-size limit, a full disk) is undone: no line is left half-written. The
    // log is what it was read as, since every copy appends only under the lock held here.
    [[maybe_unused]] const int undone = ::ftruncate(log.get(), static_cast<off_t>(image->size()));
    return TraceFileWrite::kFailed;
  }
  return stoppedAfter(TraceLogStep::kAppended) ? TraceFileWrite::kFailed : TraceFileWrite::kWritten;
}

void setTraceLogStepStop(TraceLogStepStop stop) {
  std::lock_guard guard(stepStop().lock);
  stepStop().stop = std::move(stop);
}

}  // namespace tavix::settings
