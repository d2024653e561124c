/*
 * Runs the simulated device's HTTP side. listen() binds the endpoints, prepare() builds the
 * handlers in dependency order, and run() accepts connections, each served on a detached thread.
 * serve() reads one request and takes any planned fault for its path. It then routes to the live
 * stream, upgrade, backup, recorder or general CGI handlers, logs a record and sends the reply.
 * After replying it lingers until the peer closes. The session table, fault plan and request log
 * are shared by all connection threads.
 */
#include "server.h"

#include <poll.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "firmware_sample.h"
#include "reply_writer.h"
#include "section_body_mask.h"
#include "socket_io.h"

namespace tavix::devsim {
namespace {

constexpr int kServerReceiveTimeoutMs = 10000;
constexpr int kLingerAfterReplyMs = 2000;
constexpr const char* kVideoPath = "/Getvideo.cgi";
constexpr const char* kBackupPath = "/NetworkBk.cgi";

// Returns an empty string when the peer address cannot be read.
std::string peerAddress(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  char text[INET_ADDRSTRLEN] = "";
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  }
  return text;
}

// The reply text without the item that starts with `key` (up to its closing ";").
std::string withoutItem(std::string body, std::string_view key) {
  // Only the first occurrence is removed: "A=1;Session-ID=ab;B=2;" becomes "A=1;B=2;". Without a
  // closing ';', everything from the key to the end is dropped.
  const std::size_t at = body.find(key);
  if (at == std::string::npos) return body;
  const std::size_t end = body.find(';', at);
  body.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  return body;
}

}  // namespace

Server::Server(Options options)
    : options_(std::move(options)),
      sessions_(options_.accounts, options_.maxUsers),
      faults_(options_.faultRules, options_.controlPath, options_.events),
      log_(options_.logPath, options_.logSecrets) {}

bool Server::listenOn(const std::string& host, std::uint16_t port, std::string& error) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  int on = 1;
  // SO_REUSEADDR lets a restarted simulator bind the same port while old connections are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
    error = host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  socklen_t size = sizeof address;
  // The port is read back so that port 0 reports the port the kernel chose.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  listeners_.push_back({fd, host + ":" + std::to_string(ntohs(address.sin_port))});
  // The first endpoint fixes port_, which later endpoints without their own port reuse and which
  // goes into the IP section.
  if (listeners_.size() == 1) port_ = ntohs(address.sin_port);
  return true;
}

bool Server::listen(std::string& error) {
  if (!listenOn(options_.listenAddress, options_.listenPort, error)) return false;
  for (const auto& extra : options_.alsoListen)
    if (!listenOn(extra.address, extra.port.value_or(port_), error)) return false;
  return true;
}

std::vector<std::string> Server::endpoints() const {
  std::vector<std::string> out;
  for (const auto& listener : listeners_) out.push_back(listener.endpoint);
  return out;
}

bool Server::prepare(std::string& error) {
  // A log was asked for but could not be opened: fail before serving, with the reason from
  // RequestLog.
  if (!options_.logPath.empty() && !log_.isOpen()) {
    error = "cannot open log " + log_.openError();
    return false;
  }
  // SectionStore needs port_, so this step requires listen() to have run.
  sections_ = std::make_unique<SectionStore>(options_, port_);
  if (!sections_->loadFiles(options_.sectionFiles, error)) return false;
  handlers_ = std::make_unique<CgiHandlers>(options_, sessions_, *sections_);
  stream_ = std::make_unique<LiveStream>(options_, sessions_, faults_);
  upgrade_ = std::make_unique<UpgradeHandlers>(options_, *handlers_, log_);
  recorderState_ = std::make_unique<RecorderState>(options_.recorder.supportMode, options_.recorder.supportIpsShare);
  // Each recorder value goes in as its own one-pair call; keys listed in kDateKeys go to the date
  // state, all others to the record state.
  for (const auto& [key, value] : options_.recorder.values) {
    const bool dateKey = std::find(kDateKeys.begin(), kDateKeys.end(), key) != kDateKeys.end();
    if (dateKey)
      recorderState_->setDate({{key, value}});
    else
      recorderState_->setRecord({{key, value}});
  }
  // Recorder and backup handlers take references to the CGI handlers and recorder state built
  // above, so those must exist first.
  recorder_ = std::make_unique<RecorderHandlers>(options_, *handlers_, *recorderState_);
  backup_ = std::make_unique<BackupStream>(options_, *handlers_, *recorderState_, faults_, log_);
  if (!options_.upgrade.sampleFolder.empty() &&
      !writeFirmwareSample(options_, options_.upgrade.sampleFolder, error)) {
    return false;
  }
  if (!options_.discovery.address.empty()) {
    discovery_ = std::make_unique<DiscoveryResponder>(options_.discovery, options_.listenAddress, port_,
                                                      options_.macAddress, options_.model->searchType, log_);
    if (!discovery_->start(error)) return false;
  }
  return true;
}

void Server::run() {
  std::vector<pollfd> polled;
  for (const auto& listener : listeners_) polled.push_back({listener.fd, POLLIN, 0});
  for (;;) {
    // Blocks with no timeout; only a signal interruption is retried, and any other poll error ends
    // run().
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
      if (!(polled[i].revents & POLLIN)) continue;
      int fd = ::accept4(polled[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        // These accept errors are treated as passing: the listener is skipped for this round and
        // polling resumes. Any other error ends run().
        if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE || errno == EAGAIN) continue;
        return;
      }
      int on = 1;
      // TCP_NODELAY sends small pieces at once, which matters for split replies and the stream.
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      long connection = ++connections_;
      // The thread is detached and closes the descriptor itself when serve returns. It captures a
      // copy of the endpoint text, not a reference into listeners_.
      std::thread([this, fd, connection, endpoint = listeners_[i].endpoint] {
        serve(fd, connection, endpoint);
        ::close(fd);
      }).detach();
    }
  }
}

void Server::serve(int fd, long connection, const std::string& endpoint) {
  HttpRequest request;
  auto status = readRequest(fd, request, kServerReceiveTimeoutMs);
  // A connection closed before any request is neither logged nor answered.
  if (status == ReadStatus::Closed) return;
  LogRecord record;
  record.connection = connection;
  record.local = endpoint;
  if (status == ReadStatus::Malformed) {
    record.head = request.head;
    record.status = 400;
    log_.write(record);
    Reply bad;
    bad.status = 400;
    sendReply(fd, bad, {}, 0);
    return;
  }
  record.path = request.path;
  record.target = request.target;
  record.head = request.head;
  // The body is masked for the log unless secrets are logged; the request itself keeps the real
  // bytes.
  record.body = options_.logSecrets ? request.body : maskedSectionBody(request, options_);

  // A fault planned for this path is taken here, before any routing, so a rule applies to one
  // request of that path.
  Fault fault = faults_.take(request.path);
  record.fault = fault.text;
  auto split = static_cast<std::size_t>(options_.splitSize);

  // A reboot fault logs the request and closes without any reply.
  if (fault.mode == FaultMode::Reboot) {
    log_.write(record);
    return;
  }
  // The video path is routed before the stall check, so a stall fault reaches the stream as the
  // fault argument instead of stalling here. Upgrade handlers may claim a video-path request
  // first.
  if (request.path == kVideoPath && !upgrade_->handles(request)) {
    auto session = handlers_->sessionOf(request);
    // Status 0 marks that no status line has been sent yet when the stream starts.
    record.status = session ? 0 : 401;
    log_.write(record);
    if (!session) {
      sendReply(fd, Reply{401, "", false, false}, {}, split);
    } else {
      stream_->serve(fd, *session, fault);
    }
    return;
  }
  if (fault.mode == FaultMode::Stall) {
    log_.write(record);
    holdUntilPeerCloses(fd, options_.stallMs);
    return;
  }
  if (upgrade_->handles(request)) {
    upgrade_->serve(fd, request, std::move(record), fault);
    return;
  }
  if (request.path == kBackupPath) {
    backup_->serve(fd, request, std::move(record));
    return;
  }

  Reply reply;
  // A busy fault answers 202 with an empty body and never calls a handler.
  if (fault.mode == FaultMode::Busy) {
    reply.status = 202;
  } else {
    reply = recorder_->handles(request.path) ? recorder_->handle(request) : handlers_->handle(request, peerAddress(fd));
    if (fault.mode == FaultMode::WrongStatus) reply.status = fault.argument;
    // The reply keeps its handler status and body minus the first "Session-ID=" item.
    if (fault.mode == FaultMode::NoSession) reply.body = withoutItem(reply.body, "Session-ID=");
  }
  // A closed or held reply sent no status line, so the log records 0 for it.
  record.status = reply.closeWithoutReply || reply.hold ? 0 : reply.status;
  log_.write(record);
  if (reply.closeWithoutReply) return;
  if (reply.hold) {
    holdUntilPeerCloses(fd, options_.stallMs);
    return;
  }
  sendReply(fd, reply, fault, split);
  ::shutdown(fd, SHUT_WR);
  // Lingering up to 2 s lets the client read everything before the socket is closed; a cut fault
  // skips this.
  if (fault.mode != FaultMode::Cut) holdUntilPeerCloses(fd, kLingerAfterReplyMs);
}

}  // namespace tavix::devsim
