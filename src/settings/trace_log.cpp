#include "settings/trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/file_io.h"
#include "platform/regular_file.h"
#include "platform/shared_file_lock.h"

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

// What the file holds now, read whole. Its size is taken under the lock, not at the open: another
// copy may have written between the two.
std::optional<std::string> readLocked(tavix::platform::RegularFile& file) {
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return std::nullopt;
  std::string image(static_cast<std::size_t>(info.st_size), '\0');
  if (!file.readExactly(image.data(), image.size())) return std::nullopt;
  return image;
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
  tavix::platform::RegularFile file(g_lpszTraceLogPath, O_RDWR | O_CREAT);
  if (!file.isOpen()) return;
  // Every copy of the program rolls the same file: the lock spans the read, the roll and the write,
  // so none writes over a line another just added. An entry that cannot have it is dropped.
  const auto lock = tavix::platform::SharedFileLock::onDescriptor(file.fd());
  if (!lock.held()) return;
  if (std::optional<std::string> read = readLocked(file)) {
    std::string& image = *read;
    const ChunkCount chunks = countChunks(image);
    // Only an exact match drops the oldest chunk; a count above the limit keeps growing.
    if (chunks.count == g_dwTraceLogMaxLines) image.erase(0, chunks.firstChunkEnd);
    image.append(text);
    image.append("\r\n");
    // A failed write loses only this entry: the log has nowhere to report it.
    replaceContent(file.fd(), image);
  }
}

void CloseTraceLog() {
  std::lock_guard guard(g_TraceLogLock);
  g_lpszTraceLogPath.clear();
  g_lpszTraceLogPath.shrink_to_fit();
}
