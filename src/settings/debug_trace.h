#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "platform/types.h"

// DebugTrace.log in the program folder: emptied when opened at start-up, then appended
// to line by line. After 2^20 lines the file starts over empty. Callers never pass a
// password or a session identifier.
class CDebugTrace {
 public:
  static constexpr DWORD kMaxLines = 0x100000;

  CDebugTrace() = default;
  ~CDebugTrace();
  CDebugTrace(const CDebugTrace&) = delete;
  CDebugTrace& operator=(const CDebugTrace&) = delete;

  // Sets the path to `folder` (ending in '/') followed by "DebugTrace.log" and, when no
  // file is open, creates the file anew (an existing one is emptied). 1, or 0 when the
  // file cannot be created or what is there is not a regular file (a pipe, a device or a
  // terminal is left as it is, and never becomes the controlling terminal).
  BOOL Open(const std::string& folder);

  // Appends the text and CR LF. 0 when no file is open, the file could not be started
  // over, or the lock was not free within 10 seconds (the line is then dropped).
  BOOL Write(std::string_view text);

  // Closes the file; always 1.
  BOOL Close();

  // Deletes the file at the path; always 1.
  BOOL Delete();

 private:
  std::timed_mutex m_lock;
  int m_file = -1;
  std::string m_strPath;
  DWORD m_dwLineCount = 0;
};
