#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavix::testsupport {

// A plain TCP connection to a loopback address (127.0.0.1 unless given) for talking to the simulator in tests; every
// read is bounded in time.
class LoopbackConnection {
 public:
  explicit LoopbackConnection(std::uint16_t port, const char* host = "127.0.0.1");
  ~LoopbackConnection();
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(const std::string& bytes);
  // Reads until the peer closes or `limit` bytes arrived; `boundMs` is only a ceiling for
  // a peer that never does, generous for a loaded machine.
  std::string read(std::size_t limit = 1 << 20, int boundMs = 60000);

 private:
  int fd_;
};

// The request text the client writes for a target, with a Content-Length line when a
// body follows.
std::string clientRequestText(const std::string& target, const std::string& body = "");

struct HttpReply {
  int status = 0;
  std::string head;  // status line and headers with the empty line; empty when nothing came
  std::string body;
};

// One request on its own connection; the reply as far as it came before the close.
HttpReply exchange(std::uint16_t port, const std::string& target, const std::string& body = "",
                   const char* host = "127.0.0.1");

// The value of "key=" up to the next ";" in a device text reply; empty when absent.
std::string replyItem(const std::string& reply, const std::string& key);

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
std::uint16_t closedLoopbackPort();

}  // namespace tavix::testsupport
