#include "app/download_file_thread.h"

#include <array>
#include <cerrno>
#include <span>
#include <vector>

#include "app/backup_file_failure.h"
#include "net/blocking_socket.h"
#include "net/device_address.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"

namespace tavix::app {
namespace {

constexpr int kDownloadSendTimeoutSeconds = 10;
constexpr int kDownloadReceiveTimeoutSeconds = 10;
constexpr std::size_t kDataBuffer = 2048;

class Download {
 public:
  Download(const HANDLE& stop, const DownloadJob& job, DownloadShared& shared, const DownloadHooks& hooks)
      : stop_(stop), job_(job), shared_(shared), hooks_(hooks) {}

  DWORD run();

 private:
  bool stopped() const { return tavix::platform::stopRequested() || tavix::platform::waitOne(stop_, 0) == 0; }
  bool following() const { return hooks_.playerWindow != 0 && shared_.playerAcked && !shared_.playerClosed; }
  void status(int code, std::intptr_t percent = 0) const {
    tavix::platform::postMessage(hooks_.dialog, WM_BACKUP_STATUS, static_cast<std::uintptr_t>(code), percent);
  }
  void toPlayer(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) const {
    tavix::platform::postMessage(hooks_.playerWindow, msg, wParam, lParam);
  }
  void abortPlayer(std::intptr_t why) const {
    if (hooks_.playerWindow != 0) toPlayer(WM_PLAYER_ABORT, 0, why);
  }
  void endPlayer(std::uintptr_t incomplete) const {
    if (following()) toPlayer(WM_PLAYER_END, incomplete, 0);
  }
  void progress(int state, int value = 0) const {
    if (hooks_.progress) hooks_.progress(state, value);
  }
  bool lock() const { return !hooks_.lockFile || hooks_.lockFile(); }
  void unlock() const {
    if (hooks_.unlockFile) hooks_.unlockFile();
  }
  // Takes and gives back the player's lock, so the player has read what it was told of.
  void touchLock() const {
    if (lock()) unlock();
  }
  bool receiveAll(BYTE* buffer, std::size_t size);
  // 0 when appended, else the system's reason.
  int append(const BYTE* bytes, std::size_t size);
  DWORD ended(DWORD code);
  // Ends a download that did not bring the whole file; a following player is told so.
  DWORD endIncomplete() {
    endPlayer(1);
    return ended(0);
  }
  // A write that failed for `error`: noted with the file's path, told as a full disk when it is one.
  DWORD fileFailed(int error) {
    TraceBackupFileFailure("written", job_.filePath, error);
    return failed(IsDiskFull(error) ? kBackupDiskFull : kBackupFileFailed, kPlayerAbortFile);
  }
  // A failed receive or write: a stop request that caused it is no failure.
  DWORD failed(int code, std::intptr_t why) {
    if (stopped()) return endIncomplete();
    status(code);
    abortPlayer(why);
    return ended(0);
  }

  const HANDLE& stop_;
  const DownloadJob& job_;
  DownloadShared& shared_;
  const DownloadHooks& hooks_;
  CBlockingSocket socket_;
  std::uint64_t total_ = 0;
  std::uint64_t notified_ = 0;
};

bool Download::receiveAll(BYTE* buffer, std::size_t size) {
  std::size_t held = 0;
  while (held < size) {
    const int got = socket_.Receive(buffer + held, static_cast<int>(size - held), kDownloadReceiveTimeoutSeconds);
    if (got <= 0) return false;
    held += static_cast<std::size_t>(got);
  }
  return true;
}

// Appends under the player's lock, so the player reads between appends. A stop request that ended
// the wait for the lock is no file failure: the caller finds it stopped.
int Download::append(const BYTE* bytes, std::size_t size) {
  if (!lock()) return EINTR;
  const int error = job_.file ? job_.file->append(std::span(bytes, size)) : EBADF;
  unlock();
  return error;
}

DWORD Download::ended(DWORD code) {
  socket_.Cleanup();
  progress(4);
  return code;
}

DWORD Download::run() {
  try {
    socket_.Create(SOCK_STREAM);
    const CSocketAddress address = tavix::net::DeviceSocketAddress(job_.server, job_.port);
    socket_.Connect(address, kDownloadSendTimeoutSeconds);
    auto request = tavix::net::BuildNetworkBackupRequest(job_.sessionId, job_.query, job_.host);
    if (!request) throw CBlockingSocketException("Send");
    socket_.Write(request->data(), static_cast<int>(request->size()), kDownloadSendTimeoutSeconds);
  } catch (const CBlockingSocketException&) {
    socket_.Cleanup();
    if (stopped()) return 0;
    status(kBackupSendFailed);
    abortPlayer(kPlayerAbortNetwork);
    return 0;
  }
  progress(1);
  progress(2, 100);
  std::vector<BYTE> data(kDataBuffer);
  for (;;) {
    if (stopped()) return endIncomplete();
    BYTE header[8] = {};
    if (!receiveAll(header, sizeof header)) return failed(kBackupReceiveFailed, kPlayerAbortNetwork);
    if (stopped()) {
      touchLock();
      return endIncomplete();
    }
    const auto block = tavix::net::DecodeNetworkBackupBlock(header);
    if (block.type == tavix::net::kBackupBlockEnd) {
      touchLock();
      socket_.Cleanup();
      shared_.finished = true;
      if (total_ == 0) {
        status(kBackupNoData);
        return endIncomplete();
      }
      // A file system that reports a full disk only at the close has still lost the bytes.
      if (const int error = job_.file->close()) return fileFailed(error);
      if (following()) {
        if (total_ > notified_) toPlayer(WM_PLAYER_DATA, 0, static_cast<std::intptr_t>(total_ - notified_));
        toPlayer(WM_PLAYER_END, 0, 0);
      }
      progress(4);
      // A Cancel that came while the player's lock was awaited keeps the burn from starting.
      if (stopped()) return ended(0);
      if (job_.copyToCd && hooks_.burn) {
        status(kBackupBurning);
        if (!hooks_.burn()) {
          // A burn that Cancel aborted is no failure to tell.
          if (stopped()) return 0;
          status(kBackupBurnFailed);
          return 0;
        }
      }
      status(kBackupFinished);
      return 0;
    }
    if (block.type == tavix::net::kBackupBlockBusy) {
      touchLock();
      status(kBackupBusy);
      return endIncomplete();
    }
    if (block.type != tavix::net::kBackupBlockData) continue;
    // A block longer than the buffer is taken in pieces and kept whole.
    std::uint32_t left = block.length;
    while (left > 0) {
      const std::size_t piece = left < kDataBuffer ? left : kDataBuffer;
      if (!receiveAll(data.data(), piece)) return failed(kBackupReceiveFailed, kPlayerAbortNetwork);
      if (const int error = append(data.data(), piece)) {
        if (stopped()) return endIncomplete();
        return fileFailed(error);
      }
      left -= static_cast<std::uint32_t>(piece);
      total_ += piece;
    }
    const DWORD step = shared_.notifyBytes.load();
    if (following() && total_ > notified_ + step) {
      toPlayer(WM_PLAYER_DATA, 0, static_cast<std::intptr_t>(total_ - notified_));
      notified_ = total_;
    }
    const int percent = tavix::net::BackupPercent(total_, job_.query.sizeMB);
    status(kBackupProgress, percent);
    progress(3, percent);
  }
}

}  // namespace

DWORD DownloadFileThread(const HANDLE& start, const HANDLE& stop, const DownloadJob& job, DownloadShared& shared,
                         const DownloadHooks& hooks) {
  const std::array<HANDLE, 2> waits = {start, stop};
  if (tavix::platform::waitAny(waits, tavix::platform::kInfinite) != 0) return 0;
  Download download(stop, job, shared, hooks);
  return download.run();
}

}  // namespace tavix::app
