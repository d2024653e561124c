/*
 * Implements LoopbackHttpServer. The constructor binds a listening socket on a port the system
 * picks, records that port and then starts the thread that runs serve. serve accepts one
 * connection at a time and passes it to handle. handle reads one whole request, stores it, takes
 * the next scripted reply if there is one and writes that reply's chunks. requests_ and replies_
 * are shared with the test thread under lock_, and each loop checks stop_ between 20 ms polls so
 * the destructor's join can return.
 */
#include "net/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace tavix::test {
namespace {

using Clock = std::chrono::steady_clock;

// A request stops being read at 64 KiB, after 5 seconds, or once its header and declared body have
// arrived.
constexpr std::size_t kRequestMax = 1 << 16;
constexpr auto kReadLimit = std::chrono::seconds(5);
// A stalled connection is held open for at most 10 seconds.
constexpr auto kStallLimit = std::chrono::seconds(10);
constexpr auto kChunkPause = std::chrono::milliseconds(20);

// Searches an upper-cased copy so any letter case matches; 15 is the length of "CONTENT-LENGTH:",
// and strtoul skips the space after it, so "Content-Length: 12" gives 12. With no such header the
// request has no body.
std::size_t contentLength(const std::string& header) {
  std::string upper(header);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const auto at = upper.find("CONTENT-LENGTH:");
  if (at == std::string::npos) return 0;
  return static_cast<std::size_t>(std::strtoul(upper.c_str() + at + 15, nullptr, 10));
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(const char* address) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, address, &a.sin_addr);
  // The zeroed address leaves port 0, so the system chooses a free port, which getsockname reads
  // back into port_.
  bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listenFd_, 8);
  socklen_t len = sizeof a;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // The thread starts only after port_ is set and the socket is listening.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // stop_ must be set before join, or serve would never leave its loop.
  stop_ = true;
  thread_.join();
  close(listenFd_);
}

void LoopbackHttpServer::enqueue(ScriptedReply reply) {
  std::lock_guard guard(lock_);
  replies_.push_back(std::move(reply));
}

std::vector<std::string> LoopbackHttpServer::requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

std::string LoopbackHttpServer::okReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

void LoopbackHttpServer::serve() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 20 ms timeout lets the loop see stop_ without waiting for a client.
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int on = 1;
    // Without Nagle's delay each chunk goes out at once instead of being merged with the next.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Connections are served one after another, so a stalled reply holds off the next accept.
    handle(fd);
    close(fd);
  }
}

void LoopbackHttpServer::handle(int fd) {
  std::string request;
  const auto readUntil = Clock::now() + kReadLimit;
  std::size_t wanted = 0;
  bool headerDone = false;
  while (Clock::now() < readUntil && request.size() < kRequestMax && !stop_) {
    // With the header ending 100 bytes in and Content-Length 10, wanted is 110, and reading stops
    // once 110 bytes are in.
    if (headerDone && request.size() >= wanted) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[2048];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // Zero means the client closed and a negative value is an error; either ends the read.
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
    const auto end = request.find("\r\n\r\n");
    if (!headerDone && end != std::string::npos) {
      headerDone = true;
      wanted = end + 4 + contentLength(request.substr(0, end + 4));
    }
  }
  ScriptedReply reply;
  bool haveReply = false;
  {
    std::lock_guard guard(lock_);
    // The request is recorded even when it is partial or empty, and even when no reply is queued.
    requests_.push_back(request);
    if (!replies_.empty()) {
      reply = std::move(replies_.front());
      replies_.pop_front();
      haveReply = true;
    }
  }
  // With no reply queued, serve closes the connection, so the client sees it end without an
  // answer.
  if (!haveReply) return;
  for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(kChunkPause);
    // A client that has left ends a trickle early.
    if (send(fd, reply.chunks[i].data(), reply.chunks[i].size(), MSG_NOSIGNAL) < 0) break;
  }
  if (!reply.stall) return;
  const auto stallUntil = Clock::now() + kStallLimit;
  // A stall reads and discards input until the client closes, 10 seconds pass or the server stops.
  while (Clock::now() < stallUntil && !stop_) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[256];
    if (recv(fd, buffer, sizeof buffer, 0) <= 0) break;
  }
}

}  // namespace tavix::test
