#include "settings/trace_log.h"

#include "settings/trace_log_writer.h"

std::string g_lpszTraceLogPath;
std::mutex g_TraceLogLock;
std::atomic<DWORD> g_dwTraceLogMaxLines{30};

namespace {

// Never destroyed: a thread may write a line while the program's statics go.
tavix::settings::TraceLogWriter& traceLogWriter() {
  static auto* const writer = new tavix::settings::TraceLogWriter;
  return *writer;
}

// A program that ends without CloseTraceLog still gives the waiting lines the close's time and
// ends the writer's thread.
struct CloseTraceLogAtExit {
  ~CloseTraceLogAtExit() { traceLogWriter().close(tavix::settings::kTraceLogCloseWaitMs); }
} g_closeTraceLogAtExit;

}  // namespace

void InitTraceLog(int maxLines, const std::string& programFolder) {
  std::string path = programFolder + "trace.log";
  {
    std::lock_guard guard(g_TraceLogLock);
    g_dwTraceLogMaxLines = static_cast<DWORD>(maxLines);
    g_lpszTraceLogPath = path;
  }
  traceLogWriter().open(std::move(path), static_cast<DWORD>(maxLines));
}

void WriteTraceLog(std::string_view text) { traceLogWriter().write(text); }

bool FlushTraceLog(std::uint32_t ms) { return traceLogWriter().flush(ms); }

void CloseTraceLog() {
  traceLogWriter().close(tavix::settings::kTraceLogCloseWaitMs);
  std::lock_guard guard(g_TraceLogLock);
  g_lpszTraceLogPath.clear();
  g_lpszTraceLogPath.shrink_to_fit();
}
