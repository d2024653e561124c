#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backup_stream.h"
#include "cgi_handlers.h"
#include "discovery_responder.h"
#include "fault_plan.h"
#include "live_stream.h"
#include "options.h"
#include "recorder_handlers.h"
#include "recorder_state.h"
#include "request_log.h"
#include "section_store.h"
#include "session_table.h"
#include "upgrade_handlers.h"

namespace tavix::devsim {

// Accepts connections on the loopback address and serves each on its own thread: one
// request per connection, the live stream keeping its connection.
class Server {
 public:
  explicit Server(Options options);

  // Binds and listens on the main endpoint and the further ones; false with a reason on failure.
  bool listen(std::string& error);
  std::uint16_t port() const { return port_; }
  // "ADDR:PORT" of each endpoint, the main one first.
  std::vector<std::string> endpoints() const;
  // Section files need the sessions and the port; call after listen.
  bool prepare(std::string& error);
  // Accepts until the process is killed.
  void run();

 private:
  struct Listener {
    int fd;
    std::string endpoint;
  };
  bool listenOn(const std::string& address, std::uint16_t port, std::string& error);
  void serve(int fd, long connection, const std::string& endpoint);

  Options options_;
  std::vector<Listener> listeners_;
  std::uint16_t port_ = 0;
  std::atomic<long> connections_{0};
  SessionTable sessions_;
  std::unique_ptr<SectionStore> sections_;
  std::unique_ptr<CgiHandlers> handlers_;
  std::unique_ptr<LiveStream> stream_;
  std::unique_ptr<DiscoveryResponder> discovery_;
  std::unique_ptr<UpgradeHandlers> upgrade_;
  std::unique_ptr<RecorderState> recorderState_;
  std::unique_ptr<RecorderHandlers> recorder_;
  std::unique_ptr<BackupStream> backup_;
  FaultPlan faults_;
  RequestLog log_;
};

}  // namespace tavix::devsim
