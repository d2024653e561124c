#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>

#include "platform/types.h"

namespace tavix::app {

// Appends `bytes` to the existing backup file at `path`, opened and closed around the write so the
// player reads between appends. 0 when every byte reached the file, else the system's reason (an
// errno value) of the open, write or close that failed; the bytes written before it stay.
int AppendToBackupFile(const std::string& path, std::span<const BYTE> bytes);

// The write the append makes, the system's own unless replaced: tests put in one that fails as a
// full disk does, which no test can fill for real.
using BackupWriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);
// Puts `call` in place and returns the call it replaced.
BackupWriteCall ReplaceBackupWriteCall(BackupWriteCall call);

}  // namespace tavix::app
