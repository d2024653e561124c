#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/backup_file_append.h"
#include "net/network_backup_request.h"
#include "platform/types.h"

namespace tavix::app {

// Status codes the download posts to its dialog with WM_BACKUP_STATUS.
enum BackupStatus : int {
  kBackupSendFailed = 1,     // 4065
  kBackupFileFailed = 2,     // 4105
  kBackupReceiveFailed = 3,  // 4106
  kBackupNoData = 4,         // 4107
  kBackupFinished = 5,       // "Download process is finished"
  kBackupProgress = 6,       // lParam: percent
  kBackupBusy = 7,           // 4115
  kBackupBurning = 8,        // "Writing cd ..."
  kBackupDiskFull = 9,       // BACKUP_DISK_FULL_TEXT_ID: a write failed for want of room
  kBackupBurnFailed = 10,    // 4141: the file is whole, the burn failed
};

// The player's answers to WM_PLAYER_ABORT.
inline constexpr std::intptr_t kPlayerAbortNetwork = static_cast<std::intptr_t>(0xF0000002u);
inline constexpr std::intptr_t kPlayerAbortFile = static_cast<std::intptr_t>(0xF0000003u);

// What one backup fetches, copied when the dialog starts it.
struct DownloadJob {
  std::string server;  // dotted address, or a host name to look up
  WORD port = 80;
  std::string host;    // the PC's own address, for "Host:"
  std::string sessionId;
  tavix::net::NetworkBackupQuery query;
  std::string filePath;               // where the page created the file: the name the player follows
  std::shared_ptr<BackupFile> file;   // that file, written only through the descriptor that made it
  bool copyToCd = false;
};

// Shared by the dialog (GUI thread) and the download thread.
struct DownloadShared {
  std::atomic<bool> finished{false};  // the end block has been handled
  std::atomic<bool> playerAcked{false};
  std::atomic<bool> playerClosed{false};
  std::atomic<DWORD> notifyBytes{0};
};

// The download's ties to the rest of the program.
struct DownloadHooks {
  HWND dialog = 0;        // receives WM_BACKUP_STATUS
  HWND playerWindow = 0;  // 0: no player follows
  // Holds the lock shared with the player around one append; false when the stop
  // request ended the wait. Empty: no lock.
  std::function<bool()> lockFile;
  std::function<void()> unlockFile;
  std::function<void(int state, int value)> progress;  // 1 show, 2 range, 3 position, 4 hide
  std::function<bool()> burn;  // writes the finished file to disc; true when it is on the disc
};

// Receives the "/NetworkBk.cgi" block stream into the job's file. Waits for `start` or
// `stop`; ends silently when asked to stop (the stop event or the thread's stop
// request), otherwise after posting one of the statuses 1, 2, 3, 4, 5, 7, 9 or 10; a burn
// posts 8 first, and a burn the stop aborted ends after 8 alone. A file that cannot be
// written is noted in trace.log with its path and the system's reason. A stop request that
// comes once the file is whole keeps the burn from starting; one during the burn reaches it
// only through the writer's cancel flag.
DWORD DownloadFileThread(const HANDLE& start, const HANDLE& stop, const DownloadJob& job, DownloadShared& shared,
                         const DownloadHooks& hooks);

}  // namespace tavix::app
