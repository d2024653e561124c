/*
 * Links the client to a separately spawned player process over a Unix sequenced-packet socket. The
 * Channel singleton owns a private temporary folder with the socket, a serving thread that polls
 * the listening socket and the accepted connections, and one Connection per player, registered as
 * a window so that posting to it sends a packet. LaunchPlayer drops any earlier link, makes a lock
 * file beside the backup file, opens the channel, spawns the player with the socket path in its
 * environment, waits for its ready packet, finds its window through the window finder and sends it
 * the lock name. Each packet is a 24-byte little-endian header (message, data length, wParam,
 * lParam) followed by the data. Any failed step drops the whole link: its thread, sockets, folder
 * and lock files.
 */
#include "app/player_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "app/window_finder.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/worker_start.h"
#include "settings/trace_log.h"

// The process environment, copied for the player with the link variable replaced.
extern char** environ;

namespace tavix::app {
namespace {

// Bounds both the wait for the ready packet and the search for the player's window.
constexpr std::uint32_t kReadyWaitMs = 10000;
constexpr std::uint32_t kReplyWaitMs = 5000;
constexpr int kPollMs = 50;
// Message at 0, data length at 4, wParam at 8, lParam at 16.
constexpr std::size_t kHeaderBytes = 24;
constexpr mode_t kLockFileMode = 0600;

// When set, replaces the steady clock as the source of the number in the lock name.
std::atomic<PlayerLockTicks> g_lockTicks{nullptr};

std::uint64_t lockTicks() {
  const PlayerLockTicks ticks = g_lockTicks.load();
  return ticks ? ticks() : tavix::platform::steadyMs();
}

// Writes each field least significant byte first: message 0x0401 becomes 01 04 00 00, and an
// lParam of -1 becomes eight 0xFF bytes; the data length is cut to 32 bits.
std::string frame(std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam, const std::string& data = {}) {
  std::string bytes(kHeaderBytes, '\0');
  auto put = [&](std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  put(0, msg, 4);
  put(4, data.size(), 4);
  put(8, wParam, 8);
  put(16, static_cast<std::uint64_t>(lParam), 8);
  return bytes + data;
}

// Reads back a little-endian field of `size` bytes as frame wrote it; the caller casts the result
// to the field's signed or unsigned type.
std::uint64_t field(const char* bytes, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

// One accepted connection of the player; posting to its window sends a packet.
struct Connection : tavix::platform::MessageSink {
  // Guards fd between the serving thread's receive, the close paths and senders on other threads.
  std::mutex lock;
  int fd = -1;
  pid_t pid = 0;
  // The id registerWindow gave this connection; 0 never matches a lookup.
  HWND window = 0;

  // Never blocks: a player that does not read its socket loses the packet.
  bool send(const std::string& bytes) {
    std::lock_guard guard(lock);
    // A partial write counts as failure; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    return fd >= 0 && ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
                          static_cast<ssize_t>(bytes.size());
  }
  // A posted message becomes a header-only packet with data length 0.
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override { send(frame(msg, wParam, lParam)); }
  void close() {
    std::lock_guard guard(lock);
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// The socket of the current launch and the thread that serves it.
class Channel {
 public:
  // One channel for the whole process, made on first use.
  static Channel& instance() {
    static Channel channel;
    return channel;
  }

  bool open(std::string& path);
  void close();
  // Starts the player; its connection is accepted only once its pid is known.
  pid_t launch(const std::filesystem::path& program, const std::string& file, const std::string& linkPath);
  // The players' windows as top-level windows, in connection order.
  std::vector<TopLevelWindow> windows();
  DWORD processOf(HWND window);
  std::shared_ptr<Connection> connection(HWND window);
  void setDialog(HWND dialog) { dialog_ = dialog; }

  // The lock file's name, and each lock file made under it, removed when the link ends.
  void setLockName(std::string name) {
    std::lock_guard guard(lock_);
    lockName_ = std::move(name);
  }
  std::string lockPathBeside(const std::string& file);
  void removeLockFiles();

  // ready is reset by open and set on the player's ready packet; reply is reset before each record
  // is sent and set when the player answers one.
  HANDLE ready = tavix::platform::createEvent(false, false);
  HANDLE reply = tavix::platform::createEvent(false, false);

 private:
  // Binds and listens on the socket at `path`; false (noted in trace.log) when it cannot.
  bool listen(const std::string& path);
  DWORD serve();
  void accept();
  void receive(const std::shared_ptr<Connection>& c);
  void drop(const std::shared_ptr<Connection>& c);

  // Guards the listening socket, the launched pid, the connections and the lock-file name and
  // paths.
  std::mutex lock_;
  int listenFd_ = -1;
  std::string folder_;
  // Pid of the spawned player; while it is 0 no connection is accepted.
  pid_t launched_ = 0;
  std::atomic<HWND> dialog_{0};
  std::vector<std::shared_ptr<Connection>> connections_;
  std::string lockName_;
  std::vector<std::string> lockPaths_;
  HANDLE thread_;
};

// Returns an empty path while no lock name is set; each distinct path is recorded once, so
// removeLockFiles unlinks it once. For "/b/x.avi" and the name "NETWORKBK_5000" the path is
// "/b/NETWORKBK_5000".
std::string Channel::lockPathBeside(const std::string& file) {
  std::lock_guard guard(lock_);
  if (lockName_.empty()) return {};
  std::string path = std::filesystem::path(file).parent_path().string() + "/" + lockName_;
  if (std::find(lockPaths_.begin(), lockPaths_.end(), path) == lockPaths_.end()) lockPaths_.push_back(path);
  return path;
}

// The paths are taken out under the lock and unlinked outside it; clearing the name makes
// lockPathBeside return empty until a new name is set.
void Channel::removeLockFiles() {
  std::vector<std::string> paths;
  {
    std::lock_guard guard(lock_);
    paths.swap(lockPaths_);
    lockName_.clear();
  }
  for (const std::string& path : paths) ::unlink(path.c_str());
}

// Closes any earlier channel first; `path` is written only when the socket is listening and the
// serving thread has started.
bool Channel::open(std::string& path) {
  close();
  // TMPDIR is the user's: missing, a file, unwritable or too long for a socket name, the player
  // is not started, and whatever the attempt made goes.
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    const char* named = std::getenv("TMPDIR");
    WriteTraceLog("Player link could not be made in TMPDIR " + std::string(named ? named : "(not set)") + ": " +
                  error.message());
    return false;
  }
  // mkdtemp replaces the trailing X's and creates the folder with mode 0700, so only this user can
  // reach the socket inside it.
  std::string pattern = (temp / "tavix-player-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    const int why = errno;
    WriteTraceLog("Player link could not be made in " + temp.string() + ": " + tavix::platform::errorText(why));
    return false;
  }
  folder_ = pattern;
  // A failed listen goes through close, which removes the folder just made.
  if (!listen(folder_ + "/link")) {
    close();
    return false;
  }
  path = folder_ + "/link";
  // Reset before the serving thread starts, so a ready packet from an earlier player is not taken
  // for this one.
  tavix::platform::resetEvent(ready);
  thread_ = tavix::platform::StartWorkerThread("PlayerLinkThread", [this] { return serve(); });
  if (thread_) return true;
  close();
  return false;
}

bool Channel::listen(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs room for the closing NUL, so a path exactly as long as sun_path is refused too.
  if (path.size() >= sizeof address.sun_path) {
    WriteTraceLog("Player link could not be made: " + path + ": " + tavix::platform::errorText(ENAMETOOLONG));
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Sequenced packets keep message boundaries, so each recv yields one packet; close-on-exec keeps
  // this socket out of the spawned player.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
    const int why = errno;
    if (fd >= 0) ::close(fd);
    WriteTraceLog("Player link could not be made: " + path + ": " + tavix::platform::errorText(why));
    return false;
  }
  std::lock_guard guard(lock_);
  listenFd_ = fd;
  return true;
}

// The serving thread is ended first so it no longer polls descriptors about to close; connections
// are swapped out under the lock and closed outside it, and removing the folder removes the socket
// file with it.
void Channel::close() {
  tavix::platform::endThread(thread_, 1000);
  std::vector<std::shared_ptr<Connection>> gone;
  {
    std::lock_guard guard(lock_);
    gone.swap(connections_);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    launched_ = 0;
  }
  for (auto& c : gone) {
    tavix::platform::unregisterWindow(c->window);
    c->close();
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }
}

// The poll set is rebuilt each round because connections come and go; entry 0 is the listening
// socket and `order` maps entries 1 onward to their connections. The 50 ms poll lets a stop
// request be seen, and a timeout or poll error just loops.
DWORD Channel::serve() {
  while (!tavix::platform::stopRequested()) {
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Connection>> order;
    {
      std::lock_guard guard(lock_);
      fds.push_back({listenFd_, POLLIN, 0});
      for (auto& c : connections_) {
        std::lock_guard inner(c->lock);
        fds.push_back({c->fd, POLLIN, 0});
        order.push_back(c);
      }
    }
    if (::poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
    if (fds[0].revents & POLLIN) accept();
    for (std::size_t i = 1; i < fds.size(); ++i) {
      // Hang-up and error also go to receive, whose failed read drops the connection.
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) receive(order[i - 1]);
    }
  }
  return 0;
}

// Only the process launch recorded may connect, checked by the socket's peer credentials; launch
// holds lock_ while it spawns, so an early connection waits here until the pid is known, and any
// other peer is closed.
void Channel::accept() {
  int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  ucred peer{};
  socklen_t size = sizeof peer;
  std::lock_guard guard(lock_);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || launched_ == 0 || peer.pid != launched_) {
    ::close(fd);
    return;
  }
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  c->pid = peer.pid;
  // The first packet tells the player the window id it was given, in wParam.
  c->window = tavix::platform::registerWindow(c);
  c->send(frame(kPlayerWindowId, c->window, 0));
  connections_.push_back(c);
}

void Channel::receive(const std::shared_ptr<Connection>& c) {
  char packet[kHeaderBytes + kPlayerPathRecord];
  ssize_t got;
  {
    std::lock_guard guard(c->lock);
    got = c->fd < 0 ? 0 : ::recv(c->fd, packet, sizeof packet, MSG_DONTWAIT);
  }
  // Nothing to read yet or an interrupted read: the next poll tries again.
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // A packet shorter than the header is ignored; a closed peer (0) or a read error drops the
  // connection.
  if (got < static_cast<ssize_t>(kHeaderBytes)) {
    if (got <= 0) drop(c);
    return;
  }
  const auto msg = static_cast<std::uint32_t>(field(packet, 4));
  const auto wParam = static_cast<std::uintptr_t>(field(packet + 8, 8));
  const auto lParam = static_cast<std::intptr_t>(field(packet + 16, 8));
  // Only these four messages have an effect; any other packet is read and ignored.
  if (msg == kPlayerReady) tavix::platform::setEvent(ready);
  if (msg == kPlayerCopyData) tavix::platform::setEvent(reply);
  // Acknowledgements and aborts go on to the window set by SetPlayerDialog, with the packet's
  // wParam and lParam.
  if (msg == WM_PLAYER_ACK || msg == WM_PLAYER_ABORT) tavix::platform::postMessage(dialog_, msg, wParam, lParam);
}

// Unregisters the window and closes the socket before erasing, so later lookups of this window
// find nothing.
void Channel::drop(const std::shared_ptr<Connection>& c) {
  tavix::platform::unregisterWindow(c->window);
  c->close();
  std::lock_guard guard(lock_);
  std::erase(connections_, c);
}

std::vector<TopLevelWindow> Channel::windows() {
  std::lock_guard guard(lock_);
  std::vector<TopLevelWindow> listed;
  for (auto& c : connections_) listed.push_back({c->window, static_cast<DWORD>(c->pid), {}, true, false});
  return listed;
}

// The link's connections as the window finder sees them: the window id the link gave the
// player, the process from the socket's peer credentials. Players send no titles.
class LinkWindows : public TopLevelWindowEnumerator {
 public:
  std::vector<TopLevelWindow> windows() override { return Channel::instance().windows(); }
  std::string title(WindowId) override { return {}; }
};

// 0 when the window is no current connection.
DWORD Channel::processOf(HWND window) {
  auto c = connection(window);
  return c ? static_cast<DWORD>(c->pid) : 0;
}

std::shared_ptr<Connection> Channel::connection(HWND window) {
  std::lock_guard guard(lock_);
  for (auto& c : connections_) {
    if (window != 0 && c->window == window) return c;
  }
  return nullptr;
}

// Copies the environment, drops every entry beginning with the link variable's name and appends it
// once with the socket path; the player gets the backup file and "DYNAMICLOAD=1" as arguments.
pid_t spawnPlayer(const std::filesystem::path& program, const std::string& file, const std::string& linkPath) {
  std::vector<std::string> environment;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, kPlayerLinkVariable, std::strlen(kPlayerLinkVariable)) != 0) environment.emplace_back(*e);
  }
  environment.push_back(std::string(kPlayerLinkVariable) + "=" + linkPath);
  return tavix::platform::spawnProcess(program, {file, "DYNAMICLOAD=1"}, &environment);
}

// lock_ is held across the spawn so accept cannot check a peer before launched_ holds its pid.
pid_t Channel::launch(const std::filesystem::path& program, const std::string& file, const std::string& linkPath) {
  std::lock_guard guard(lock_);
  launched_ = spawnPlayer(program, file, linkPath);
  return launched_;
}

// The data must be strictly shorter than `size`, so at least one NUL ends it; it is padded with
// NULs to `size` (a 3-byte name in a 64-byte record gets 61 NULs). reply is reset before sending,
// and the result is true only when the player answers within kReplyWaitMs.
bool sendRecord(PlayerLink& link, std::intptr_t code, std::string data, std::size_t size) {
  auto c = Channel::instance().connection(link.hPlayerWnd);
  if (!c || data.size() >= size) return false;
  data.resize(size, '\0');
  tavix::platform::resetEvent(Channel::instance().reply);
  if (!c->send(frame(kPlayerCopyData, 0, code, data))) return false;
  return tavix::platform::waitOne(Channel::instance().reply, kReplyWaitMs) == 0;
}

}  // namespace

// Searches the link's connections, not the system's windows.
HWND FindPlayerWindow(DWORD pid, std::uint32_t boundMs) {
  LinkWindows windows;
  CWindowFinder finder(windows);
  return static_cast<HWND>(finder.FindProcessWindow(pid, boundMs));
}

DWORD PlayerWindowProcess(HWND window) { return Channel::instance().processOf(window); }

// Clears the player ids, closes the mutex handle, shuts the channel down and unlinks every lock
// file recorded for it.
void DropPlayerLink(PlayerLink& link) {
  link.dwPlayerProcessId = 0;
  link.hPlayerWnd = 0;
  tavix::platform::closeHandle(link.hFileMutex);
  auto& channel = Channel::instance();
  channel.close();
  channel.removeLockFiles();
}

// The link is dropped when its window no longer belongs to a connection or belongs to another
// process, and always when the download is not dynamic.
void CheckPlayerLink(PlayerLink& link, bool dynamicDownload) {
  if (link.hPlayerWnd != 0) {
    const DWORD owner = PlayerWindowProcess(link.hPlayerWnd);
    if (owner == 0 || owner != link.dwPlayerProcessId) DropPlayerLink(link);
  }
  if (!dynamicDownload) DropPlayerLink(link);
}

namespace {

// Order matters: the lock file must exist before the player starts because its name is the first
// record sent. The name is "NETWORKBK_" plus the tick count cut to int, and O_EXCL makes an
// existing file of that name fail with kPlayerLockFailed.
int launchPlayer(PlayerLink& link, const std::filesystem::path& program, const std::string& file) {
  auto& channel = Channel::instance();
  // The lock file stands for the named mutex: its name goes to the player, beside the file.
  std::snprintf(link.szMutexName, sizeof link.szMutexName, "%s_%d", "NETWORKBK",
                static_cast<int>(lockTicks()));
  const std::string lockPath = std::filesystem::path(file).parent_path().string() + "/" + link.szMutexName;
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kLockFileMode);
  if (lockFd < 0) return kPlayerLockFailed;
  ::close(lockFd);
  channel.setLockName(link.szMutexName);
  // Records the lock path so DropPlayerLink removes it.
  channel.lockPathBeside(file);
  link.hFileMutex = tavix::platform::createEvent(true, true);

  std::string linkPath;
  if (!channel.open(linkPath)) return kPlayerNotStarted;
  const pid_t pid = channel.launch(program, file, linkPath);
  if (pid == 0) return kPlayerNotStarted;
  // Marked as launched once spawned, even when a later step fails.
  link.bPlayerLaunched = 1;
  link.dwPlayerProcessId = static_cast<DWORD>(pid);
  // Waits for the player's ready packet, which receive turns into the ready event.
  if (tavix::platform::waitOne(channel.ready, kReadyWaitMs) != 0) return kPlayerNotStarted;
  link.hPlayerWnd = FindPlayerWindow(link.dwPlayerProcessId, kReadyWaitMs);
  if (link.hPlayerWnd == 0) return kPlayerNoWindow;
  // Record code 2 carries the lock name.
  if (!sendRecord(link, 2, link.szMutexName, kPlayerMutexRecord)) return kPlayerNotStarted;
  return 0;
}

}  // namespace

// Any earlier link is dropped first, so one player is linked at a time.
int LaunchPlayer(PlayerLink& link, const std::filesystem::path& program, const std::string& file) {
  DropPlayerLink(link);
  const int outcome = launchPlayer(link, program, file);
  // No player follows: the link's socket folder and lock file go, so nothing is left of the attempt.
  if (outcome != 0) DropPlayerLink(link);
  return outcome;
}

// Record code 1 carries the file path; a failed send drops the whole link.
bool SendPlayerPath(PlayerLink& link, const std::string& file) {
  if (sendRecord(link, 1, file, kPlayerPathRecord)) return true;
  DropPlayerLink(link);
  return false;
}

std::string PlayerLockPath(const std::string& backupFile) { return Channel::instance().lockPathBeside(backupFile); }

void SetPlayerLockTicks(PlayerLockTicks ticks) { g_lockTicks = ticks; }

void SetPlayerDialog(HWND dialog) { Channel::instance().setDialog(dialog); }

// Taken only when lParam carries the linked player's window id. wParam is in KiB, with 0 meaning
// 100 KiB: 64 gives 65536 bytes, 0 gives 102400.
void TakePlayerAck(DownloadShared& shared, HWND playerWindow, std::uintptr_t wParam, std::intptr_t lParam) {
  if (playerWindow == 0 || static_cast<HWND>(lParam) != playerWindow || lParam < 0) return;
  shared.notifyBytes = wParam == 0 ? 102400u : static_cast<DWORD>(wParam * 1024);
  shared.playerAcked = true;
}

// The lock is retried every 5 ms until it is taken; any error other than would-block or interrupt,
// or a sleep that reports a stop, returns false.
bool BackupFileLock::lock() {
  // Made again when it has gone (removed meanwhile, or a new backup folder).
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kLockFileMode);
  if (fd_ < 0) return false;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (!tavix::platform::sleepMs(5)) return false;
  }
  return true;
}

// Closing the descriptor means the next lock opens the file again, making it anew if it has been
// removed.
void BackupFileLock::unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tavix::app
