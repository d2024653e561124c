#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/download_file_thread.h"
#include "app/kernel_object.h"
#include "platform/types.h"

namespace tavix::app {

// The companion player's link: per launch a local seqpacket socket whose path the player
// finds in the environment variable below; only the launched process may connect
// (SO_PEERCRED). Each packet is a 24-byte header (message, data bytes, wParam, lParam;
// little-endian 32, 32, 64 and 64 bits) and its data. README states the whole contract.
inline constexpr const char* kPlayerLinkVariable = "TAVIX_PLAYER_LINK";
inline constexpr std::uint32_t kPlayerReady = 0x0001;     // player: idle for input
inline constexpr std::uint32_t kPlayerWindowId = 0x0002;  // to the player: wParam = its window
inline constexpr std::uint32_t kPlayerCopyData = 0x004A;  // lParam: 1 path, 2 lock name; answered in kind
inline constexpr std::size_t kPlayerMutexRecord = 32;
inline constexpr std::size_t kPlayerPathRecord = 1024;

// Outcomes of a launch besides 0 (a player follows): the text ids to show.
inline constexpr int kPlayerLockFailed = -1;  // "Create mutex error": no download
inline constexpr int kPlayerNotStarted = 4108;
inline constexpr int kPlayerNoWindow = 4113;

// The first window, in connection order, of the link's connections that belongs to
// `pid`; 0 when none. While no player is connected it looks again every few seconds
// until `boundMs` have passed.
HWND FindPlayerWindow(DWORD pid, std::uint32_t boundMs = 0);
// The process of a link window; 0 when the window is gone.
DWORD PlayerWindowProcess(HWND window);

// At every Start: drops the link when its window no longer belongs to its player, or
// when Dynamic Download is off.
void CheckPlayerLink(PlayerLink& link, bool dynamicDownload);
// Forgets the player, closes the socket and removes the lock file; bPlayerLaunched stays.
void DropPlayerLink(PlayerLink& link);

// Starts `program` with {file, "DYNAMICLOAD=1"}, waits at most 10 s (nominal) for its
// READY, finds its window and sends it the lock file's name. 0 or one of the outcomes above;
// after any of them the link is dropped, so neither its socket nor the lock file is left. No
// place for the link's socket (TMPDIR missing, not a folder, unwritable, or a path too long for a
// socket name) is a player not started, noted in trace.log.
int LaunchPlayer(PlayerLink& link, const std::filesystem::path& program, const std::string& file);
// Hands the running player the next backup file; false (and the link dropped) when it
// does not answer within 5 s.
bool SendPlayerPath(PlayerLink& link, const std::string& file);

// The link's lock file for a backup: "NETWORKBK_<ticks>" beside that backup file, where the
// player looks for it; empty without a player. Each such file is removed when the link ends.
std::string PlayerLockPath(const std::string& backupFile);

// Where a launch takes the number in its lock file's name: the steady clock's milliseconds,
// unless replaced (a test that must know the name in advance); nullptr restores the clock.
using PlayerLockTicks = std::uint64_t (*)();
void SetPlayerLockTicks(PlayerLockTicks ticks);

// Where the player's ACK and ABORT go while a backup dialog is open; 0 for none.
void SetPlayerDialog(HWND dialog);
// The dialog's part of the hand-shake: an ACK counts only from the link's own window.
void TakePlayerAck(DownloadShared& shared, HWND playerWindow, std::uintptr_t wParam, std::intptr_t lParam);

// Holds the player's lock file around one append: flock, waking on the stop request. The file is
// made when it is missing.
class BackupFileLock {
 public:
  explicit BackupFileLock(std::string path) : path_(std::move(path)) {}
  ~BackupFileLock() { unlock(); }
  BackupFileLock(const BackupFileLock&) = delete;
  BackupFileLock& operator=(const BackupFileLock&) = delete;
  // False when the stop request ended the wait or the file cannot be opened or made.
  bool lock();
  void unlock();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace tavix::app
