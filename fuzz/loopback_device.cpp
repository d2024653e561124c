/*
 * Runs a loopback responder on a port that bind picks, serving one connection at a time. The
 * constructor starts a thread running serve, which polls the listening socket, accepts, and hands
 * each connection to handle before closing it. answer replaces the reply and piece size under
 * lock_, and handle copies both under the same lock once the request is read, so a change applies
 * from the next reply sent. The destructor sets stop_ under the lock, and serve sees it between
 * connections and after each poll timeout.
 */
#include "loopback_device.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace tavix::fuzz {
namespace {

// A request is read for at most this long, so a client that sends nothing cannot hold
// the device.
constexpr int kRequestWaitMs = 1000;
// Reading stops once this many bytes are held even without a blank line, and the reply is still
// sent; since each recv takes up to 2048 bytes, the request can exceed this by less than one
// buffer.
constexpr std::size_t kRequestMax = 8192;

}  // namespace

LoopbackDevice::LoopbackDevice() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A zeroed address has port 0, so bind picks a free port, which getsockname then reads back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listenFd_, 16);
  socklen_t len = sizeof a;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // The thread starts last, so listenFd_ and port_ are already set when serve runs.
  thread_ = std::thread([this] { serve(); });
}

LoopbackDevice::~LoopbackDevice() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  // Joining before close keeps the listening socket open while serve may still poll or accept on
  // it.
  thread_.join();
  close(listenFd_);
}

void LoopbackDevice::answer(std::string reply, std::size_t pieceSize) {
  std::lock_guard guard(lock_);
  reply_ = std::move(reply);
  // A piece size of 0 is raised to 1 so the send loop in handle always advances.
  pieceSize_ = std::max<std::size_t>(pieceSize, 1);
}

void LoopbackDevice::serve() {
  for (;;) {
    {
      std::lock_guard guard(lock_);
      if (stop_) return;
    }
    pollfd p{listenFd_, POLLIN, 0};
    // The short timeout keeps stop_ checked often; a timeout or error simply retries.
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int on = 1;
    // Small pieces go out as they are sent instead of waiting to be merged with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    handle(fd);
    close(fd);
  }
}

void LoopbackDevice::handle(int fd) {
  std::string request;
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kRequestMax) {
    pollfd p{fd, POLLIN, 0};
    // A timeout, error or peer close before the header's end drops the connection with no reply.
    if (poll(&p, 1, kRequestWaitMs) <= 0) return;
    char buffer[2048];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  std::string reply;
  std::size_t piece = 1;
  {
    std::lock_guard guard(lock_);
    reply = reply_;
    piece = pieceSize_;
  }
  // A 10-byte reply with piece 4 goes out as sends of 4, 4 and 2 bytes.
  for (std::size_t at = 0; at < reply.size(); at += piece) {
    if (send(fd, reply.data() + at, std::min(piece, reply.size() - at), MSG_NOSIGNAL) < 0) return;
  }
  // Closing only the sending side first lets the client read every byte before the end.
  shutdown(fd, SHUT_WR);
}

}  // namespace tavix::fuzz
