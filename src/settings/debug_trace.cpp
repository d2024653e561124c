#include "settings/debug_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "platform/file_io.h"
#include "settings/log_file.h"

namespace {

constexpr auto kLockWait = std::chrono::milliseconds(10000);

// Only a regular file: a pipe, a device or a terminal in its place is not held for the run.
int createEmptied(const std::string& path) {
  return tavix::settings::openLogFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND);
}

}  // namespace

CDebugTrace::~CDebugTrace() { Close(); }

BOOL CDebugTrace::Open(const std::string& folder) {
  std::lock_guard guard(m_lock);
  m_strPath = folder + "DebugTrace.log";
  if (m_file < 0) m_file = createEmptied(m_strPath);
  return m_file >= 0 ? 1 : 0;
}

BOOL CDebugTrace::Write(std::string_view text) {
  // Writing without the lock would race a start-over that closes the file, so a line
  // that cannot get the lock in time is dropped.
  // A deadline on the system clock: the steady-clock form of the timed lock is not seen
  // by ThreadSanitizer, which then reports every unlock as wrong.
  std::unique_lock guard(m_lock, std::chrono::system_clock::now() + kLockWait);
  if (!guard.owns_lock()) return 0;
  std::string line(text);
  line += "\r\n";
  if (++m_dwLineCount > kMaxLines) {
    if (m_file >= 0) ::close(m_file);
    m_file = createEmptied(m_strPath);
    m_dwLineCount = 0;
    if (m_file < 0) return 0;
  }
  if (m_file < 0) return 0;
  return tavix::platform::writeAll(m_file, line) ? 1 : 0;
}

BOOL CDebugTrace::Close() {
  std::lock_guard guard(m_lock);
  if (m_file >= 0) ::close(m_file);
  m_file = -1;
  return 1;
}

BOOL CDebugTrace::Delete() {
  std::lock_guard guard(m_lock);
  if (!m_strPath.empty()) ::unlink(m_strPath.c_str());
  return 1;
}
