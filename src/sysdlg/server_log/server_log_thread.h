#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/types.h"
#include "platform/window_messages.h"

namespace tavix::sysdlg {

// The server-log download of the General page: a worker fills the buffer and posts
// WM_SERVERLOG_DONE (wParam the ServerLogResult, lParam the download's generation) to the page's
// window. Stopping asks the worker to stop, which wakes its socket, and joins it; a stopped worker
// posts nothing. The buffer is read only after the done message, once `Join` has returned.
class ServerLogThread {
 public:
  ServerLogThread();
  ~ServerLogThread();
  ServerLogThread(const ServerLogThread&) = delete;
  ServerLogThread& operator=(const ServerLogThread&) = delete;

  // Stops a running download, zeroes the buffer and starts one; false when the worker could not start.
  bool Start(int limit, tavix::platform::WindowHandle window, std::intptr_t generation);
  // Asks the worker to stop and waits for its end.
  void Stop();
  // Waits for a worker that has posted its message to return.
  void Join();

  std::span<const std::uint8_t> records() const;
  std::uint32_t count() const { return count_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::uint32_t count_ = 0;
  HANDLE thread_;
};

}  // namespace tavix::sysdlg
