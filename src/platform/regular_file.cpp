#include "platform/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/error_text.h"
#include "platform/lease_pause.h"

namespace tavix::platform {
namespace {

// Up to two seconds in all for a lease to be given up.
constexpr int kLeaseRetries = 40;
constexpr std::uint32_t kLeaseRetryMs = 50;

struct ReadHookState {
  std::mutex lock;
  ReadStepHook hook;
  // Most reads find none, and take no lock to know.
  std::atomic<bool> installed{false};
};

ReadHookState& readHookState() {
  static ReadHookState state;
  return state;
}

void afterReadStep(int fd, std::uint64_t readSoFar) {
  auto& state = readHookState();
  if (!state.installed.load(std::memory_order_acquire)) return;
  ReadStepHook hook;
  {
    std::lock_guard guard(state.lock);
    hook = state.hook;
  }
  if (hook) hook(fd, readSoFar);
}

}  // namespace

void setReadStepHook(ReadStepHook hook) {
  auto& state = readHookState();
  std::lock_guard guard(state.lock);
  state.installed.store(static_cast<bool>(hook), std::memory_order_release);
  state.hook = std::move(hook);
}

int notRegularFileError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : kNotRegularFileError; }

RegularFile::RegularFile(const std::filesystem::path& path, int flags, mode_t mode) {
  // O_NONBLOCK only for the open: a pipe's open then returns at once and fstat tells it
  // apart, and on the regular file that is kept it changes nothing.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  // Another process's lease (a file server's oplock or delegation, a storage tier recalling the
  // file) refuses a non-blocking open at once; that first open has already asked the holder to
  // let go, so a few more tries usually find the file free.
  int openError = fd < 0 ? errno : 0;
  for (int retry = 0; fd < 0 && openError == EWOULDBLOCK && retry < kLeaseRetries; ++retry) {
    if (!pauseForLease(kLeaseRetryMs)) break;
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    openError = fd < 0 ? errno : 0;
  }
  if (fd < 0) {
    error_ = openError;
    status_ = error_ == ENOENT ? Open::kMissing : Open::kFailed;
    // A socket cannot be opened at all, nor a pipe for writing without a reader: the system says
    // "No such device or address", where the user is to hear what the thing is.
    struct stat info {};
    if (openError == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      error_ = notRegularFileError(info.st_mode);
      status_ = Open::kNotRegular;
    }
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error_ = errno;
    ::close(fd);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    error_ = notRegularFileError(info.st_mode);
    status_ = Open::kNotRegular;
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  status_ = Open::kOpened;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> RegularFile::readUpTo(std::span<std::byte> into) {
  if (fd_ < 0) return std::nullopt;
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::read(fd_, into.data() + done, into.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    position_ += static_cast<std::uint64_t>(n);
  }
  return done;
}

bool RegularFile::readExactly(void* into, std::size_t size) {
  return readUpTo(std::span(static_cast<std::byte*>(into), size)) == size;
}

std::optional<std::string> RegularFile::readRest(std::size_t limit) {
  std::string bytes;
  std::array<std::byte, 64 * 1024> chunk;
  bool ended = false;
  while (bytes.size() < limit && !ended) {
    const std::size_t want = std::min(chunk.size(), limit - bytes.size());
    const std::optional<std::size_t> got = readUpTo(std::span(chunk).first(want));
    if (!got) return std::nullopt;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), *got);
    ended = *got < want;
    if (!ended) afterReadStep(fd_, position_);
  }
  // A file that ends elsewhere than it did at the open is being rewritten: what was read is
  // neither the old file nor the new one.
  if (ended ? position_ != size_ : position_ > size_) {
    error_ = kChangedWhileReadError;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace tavix::platform
