/*
 * Plain TCP to the simulator on loopback. The constructor connects once, and send and read do
 * nothing when it failed. Each read is bounded by limit and deadline. exchange uses one connection
 * per request and splits the reply into status, head and body. replyItem pulls single values out
 * of the device's text replies.
 */
#include "support/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tavix::testsupport {

LoopbackConnection::LoopbackConnection(std::uint16_t port, const char* host)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Only loopback: anything else is refused before connecting.
  if (::inet_pton(AF_INET, host, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

LoopbackConnection::~LoopbackConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool LoopbackConnection::send(const std::string& bytes) {
  // MSG_NOSIGNAL makes a closed peer an error, not a SIGPIPE; a partial send counts as a failure.
  return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string LoopbackConnection::read(std::size_t limit, int boundMs) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  // The deadline is fixed once, so poll only waits for what is left; a poll timeout, an error or
  // recv returning 0 when the peer closes all end the loop.
  while (fd_ >= 0 && out.size() < limit) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    // Capping at limit - out.size() means limit is never exceeded: for 200000, 48 full reads make
    // 196608 and the last asks for 3392.
    ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, limit - out.size()), 0);
    if (got <= 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return out;
}

std::string clientRequestText(const std::string& target, const std::string& body) {
  std::string text = "GET " + target + " HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n";
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text +=
      "Accept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR "
      "1.1.4322)\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
  return text + body;
}

HttpReply exchange(std::uint16_t port, const std::string& target, const std::string& body, const char* host) {
  LoopbackConnection connection(port, host);
  connection.send(clientRequestText(target, body));
  std::string bytes = connection.read();
  HttpReply reply;
  auto end = bytes.find("\r\n\r\n");
  // "HTTP/1.1 " is 9 characters, so atoi starts at the status digits.
  if (bytes.size() > 12) reply.status = std::atoi(bytes.c_str() + 9);
  // Without the blank line everything is head and the body is empty.
  reply.head = bytes.substr(0, end == std::string::npos ? bytes.size() : end + 4);
  reply.body = end == std::string::npos ? "" : bytes.substr(end + 4);
  return reply;
}

std::string replyItem(const std::string& reply, const std::string& key) {
  auto start = reply.find(key + "=");
  if (start == std::string::npos) return "";
  start += key.size() + 1;
  // With no ";" after it, find gives npos and substr takes the rest.
  return reply.substr(start, reply.find(';', start) - start);
}

std::uint16_t closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  // Port 0 lets the kernel pick a free port, and getsockname reads it back; the socket closes
  // without listening.
  return ntohs(a.sin_port);
}

}  // namespace tavix::testsupport
