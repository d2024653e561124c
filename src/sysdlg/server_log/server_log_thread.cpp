/*
 * Runs the server-log download on a worker thread that owns a fixed-size buffer. Start stops any
 * running worker, clears the buffer and count, and starts a new worker. The worker sends each
 * Getlog request with short timeouts and, unless stopped, posts WM_SERVERLOG_DONE with the result
 * and the caller's generation. records then exposes the whole records held.
 */
#include "sysdlg/server_log/server_log_thread.h"

#include <algorithm>

#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"
#include "net/server_log_records.h"
#include "platform/thread.h"
#include "platform/window_message_ids.h"
#include "platform/worker_start.h"
#include "sysdlg/sheet/device_link.h"
#include "sysdlg/sheet/progress_status.h"
#include "sysdlg/server_log/server_log_download.h"

namespace tavix::sysdlg {
namespace {

constexpr BYTE kGetLogCommand = 15;
// A worker that has posted only returns; one being stopped wakes from its socket at once.
constexpr std::uint32_t kJoinWaitMs = 100;

// Adds the STATE parameter to the session query; the reported length is cut to the reply's size,
// and success is a return of 1.
bool SendLogRequest(std::string_view state, std::span<std::uint8_t> reply, std::uint32_t& length) {
  CCgiQuery query = SessionQuery(kGetLogCommand);
  query.AddParam("STATE", state);
  CgiStatusRecord status;
  DWORD stored = 0;
  const int ok = TesselSendCommand(kGetLogCommand, query.GetBuffer(), query.GetLength(), nullptr, 0, &status,
                                   sizeof status, reply.data(), static_cast<DWORD>(reply.size()), &stored,
                                   tavix::net::CGI_TIMEOUT_SHORT, tavix::net::CGI_TIMEOUT_SHORT, 0);
  length = std::min<std::uint32_t>(stored, static_cast<std::uint32_t>(reply.size()));
  return ok == 1;
}

}  // namespace

ServerLogThread::ServerLogThread() : buffer_(tavix::net::kServerLogBufferSize, 0) {}

ServerLogThread::~ServerLogThread() { Stop(); }

bool ServerLogThread::Start(int limit, tavix::platform::WindowHandle window, std::intptr_t generation) {
  // Stopping first leaves at most one worker writing buffer_ and count_.
  Stop();
  std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0});
  count_ = 0;
  thread_ = tavix::platform::StartWorkerThread("ServerLogThread", [this, limit, window, generation]() -> DWORD {
    ServerLogExchange exchange{SendLogRequest, [] { return tavix::platform::stopRequested(); },
                               [](int code, int value) { WriteProgress(code, value); }};
    const ServerLogResult result = DownloadServerLog(exchange, buffer_, limit, count_);
    // A stopped download posts nothing, even when the stop came after DownloadServerLog returned
    // another result.
    if (result != kServerLogStopped && !tavix::platform::stopRequested())
      tavix::platform::postMessage(window, WM_SERVERLOG_DONE, static_cast<std::uintptr_t>(result), generation);
    return 0;
  });
  return static_cast<bool>(thread_);
}

void ServerLogThread::Stop() {
  if (thread_) tavix::platform::endThread(thread_, kJoinWaitMs);
}

void ServerLogThread::Join() { Stop(); }

std::span<const std::uint8_t> ServerLogThread::records() const {
  // The span covers count_ records, at most kServerLogMaxRecords of them.
  return std::span(buffer_).first(std::min<std::size_t>(count_, tavix::net::kServerLogMaxRecords) *
                                  tavix::net::kServerLogRecordSize);
}

}  // namespace tavix::sysdlg
