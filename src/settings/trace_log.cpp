#include "settings/trace_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

std::string g_lpszTraceLogPath;
std::mutex g_TraceLogLock;
std::atomic<DWORD> g_dwTraceLogMaxLines{30};

namespace {

struct PieceCount {
  DWORD count = 0;
  std::size_t firstPieceEnd = 0;
};

// Counts the pieces a line reader with a 100-character buffer returns: each ends after a
// line feed or after 99 characters. A last piece without a line feed is not counted.
PieceCount countPieces(std::string_view image) {
  PieceCount result;
  std::size_t pos = 0;
  while (pos < image.size()) {
    const std::string_view window = image.substr(pos, kTraceLogPieceChars);
    const auto lf = window.find('\n');
    const std::size_t end = pos + (lf == std::string_view::npos ? window.size() : lf + 1);
    if (pos == 0) result.firstPieceEnd = end;
    if (end < image.size() || image[end - 1] == '\n') ++result.count;
    pos = end;
  }
  return result;
}

bool readAll(int fd, std::string& out) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeAllAt(int fd, std::string_view data) {
  off_t offset = 0;
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return true;
}

// Puts `image` at the start of the file and ends the file right after it.
bool replaceContent(int fd, std::string_view image) {
  return writeAllAt(fd, image) && ::ftruncate(fd, static_cast<off_t>(image.size())) == 0;
}

}  // namespace

void InitTraceLog(int maxLines, const std::string& programFolder) {
  std::lock_guard guard(g_TraceLogLock);
  g_dwTraceLogMaxLines = static_cast<DWORD>(maxLines);
  g_lpszTraceLogPath = programFolder + "trace.log";
}

void WriteTraceLog(std::string_view text) {
  std::lock_guard guard(g_TraceLogLock);
  if (g_lpszTraceLogPath.empty()) return;
  const int fd = ::open(g_lpszTraceLogPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string image;
  if (readAll(fd, image)) {
    const PieceCount pieces = countPieces(image);
    // Only an exact match drops the oldest piece; a count above the limit keeps growing.
    if (pieces.count == g_dwTraceLogMaxLines) image.erase(0, pieces.firstPieceEnd);
    image.append(text);
    image.append("\r\n");
    // A failed write loses only this entry: the log has nowhere to report it.
    replaceContent(fd, image);
  }
  ::close(fd);
}

void CloseTraceLog() {
  std::lock_guard guard(g_TraceLogLock);
  g_lpszTraceLogPath.clear();
  g_lpszTraceLogPath.shrink_to_fit();
}
