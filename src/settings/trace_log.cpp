#include "settings/trace_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_io.h"

using tavix::settings::kTraceLogChunkChars;

std::string g_lpszTraceLogPath;
std::mutex g_TraceLogLock;
std::atomic<DWORD> g_dwTraceLogMaxLines{30};

namespace {

struct ChunkCount {
  DWORD count = 0;
  std::size_t firstChunkEnd = 0;
};

// Counts the chunks a line reader with a 100-character buffer returns: each ends after a
// line feed or after 99 characters. A last chunk without a line feed is not counted.
ChunkCount countChunks(std::string_view image) {
  ChunkCount result;
  std::size_t pos = 0;
  while (pos < image.size()) {
    const std::string_view window = image.substr(pos, kTraceLogChunkChars);
    const auto lf = window.find('\n');
    const std::size_t end = pos + (lf == std::string_view::npos ? window.size() : lf + 1);
    if (pos == 0) result.firstChunkEnd = end;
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

// Puts `image` at the start of the file and ends the file right after it.
bool replaceContent(int fd, std::string_view image) {
  return tavix::platform::writeAllAt(fd, image, 0) && ::ftruncate(fd, static_cast<off_t>(image.size())) == 0;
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
    const ChunkCount chunks = countChunks(image);
    // Only an exact match drops the oldest chunk; a count above the limit keeps growing.
    if (chunks.count == g_dwTraceLogMaxLines) image.erase(0, chunks.firstChunkEnd);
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
