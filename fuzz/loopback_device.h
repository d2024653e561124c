#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tavix::fuzz {

// A device on 127.0.0.1 for the transport's fuzz targets: it reads each request up to
// the end of its header, answers with the bytes it was given, in pieces of the given
// size, and closes. The client's whole read loop then runs on exactly those bytes.
class LoopbackDevice {
 public:
  LoopbackDevice();
  ~LoopbackDevice();
  LoopbackDevice(const LoopbackDevice&) = delete;
  LoopbackDevice& operator=(const LoopbackDevice&) = delete;

  std::uint16_t port() const { return port_; }
  // The answer to every following request.
  void answer(std::string reply, std::size_t pieceSize);

 private:
  void serve();
  void handle(int fd);

  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  bool stop_ = false;
  std::mutex lock_;
  std::string reply_;
  std::size_t pieceSize_ = 0;
  std::thread thread_;
};

}  // namespace tavix::fuzz
