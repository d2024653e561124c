#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "platform/types.h"

namespace tavix::app {

// The backup file a download fills, held by the descriptor that made it (O_EXCL) for the whole
// download, as the recorders hold theirs: what the name leads to later (a pipe, a link, another
// file put in its place) is never opened or written.
class BackupFile {
 public:
  BackupFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~BackupFile();
  BackupFile(const BackupFile&) = delete;
  BackupFile& operator=(const BackupFile&) = delete;

  const std::string& path() const { return path_; }

  // Appends `bytes` at the end. 0 when every byte reached the file, else the system's reason (an
  // errno value) of the write that failed; the bytes written before it stay. A name that no longer
  // leads to this file (removed, or something else put in its place) fails before anything is
  // written: the player, which follows the name, would never see the bytes.
  int append(std::span<const BYTE> bytes);
  // Closes the descriptor: 0, or the system's reason the close failed (a file system that reports
  // a full disk only then has lost bytes). A second call does nothing.
  int close();

 private:
  // 0 while `path_` names the file the descriptor holds, else why not.
  int stillNamed() const;

  std::string path_;
  int fd_ = -1;
};

// The write the append makes, the system's own unless replaced: tests put in one that fails as a
// full disk does, which no test can fill for real.
using BackupWriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);
// Puts `call` in place and returns the call it replaced.
BackupWriteCall ReplaceBackupWriteCall(BackupWriteCall call);

}  // namespace tavix::app
