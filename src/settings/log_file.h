#pragma once

#include <sys/types.h>

#include <string>

namespace tavix::settings {

// Opens a log file of the program folder for writing (`flags`: O_WRONLY or O_RDWR, with O_CREAT,
// O_TRUNC, O_APPEND as the log needs), through its links, only when it is a regular file. The open
// never waits and never takes a controlling terminal: a pipe, a device or a terminal in the log's
// place is closed again at once (errno the not-a-regular-file reason). The descriptor, or -1 with
// errno set; EWOULDBLOCK when another process's lease refused the open.
int openLogFile(const std::string& path, int flags, mode_t mode = 0644);

}  // namespace tavix::settings
