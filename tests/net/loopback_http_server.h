#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavix::test {

// What the server does with one connection after it has read the request.
struct ScriptedReply {
  // Written one after another with a short pause, so the client sees separate chunks.
  std::vector<std::string> chunks;
  // Keep the connection open after the chunks until the client leaves.
  bool stall = false;
};

// A small HTTP peer on a loopback address (127.0.0.1 unless given) for transport tests: it
// records each request it reads (header and Content-Length body) and answers with the next
// scripted reply; with no reply queued it closes at once.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(const char* address = "127.0.0.1");
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  void enqueue(ScriptedReply reply);
  std::vector<std::string> requests() const;

  static std::string okReply(const std::string& body);

 private:
  void serve();
  void handle(int fd);

  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::deque<ScriptedReply> replies_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace tavix::test
