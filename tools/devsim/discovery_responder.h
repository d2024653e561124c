#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "discovery_options.h"
#include "request_log.h"

namespace tavix::devsim {

// Answers the 76-byte search, network-change and reset datagrams on a loopback
// address. Answers go to the same loopback address at the reply port, never to the
// sender's own address, so nothing leaves the machine. Every datagram received is
// logged with the path "udp:" followed by its keyword and its bytes as the body. Without
// devices of its own it answers as the simulator itself: its MAC and `modelType`.
class DiscoveryResponder {
 public:
  DiscoveryResponder(DiscoveryOptions options, const std::string& httpAddress, std::uint16_t httpPort,
                     const std::string& mac, int modelType, RequestLog& log);
  DiscoveryResponder(const DiscoveryResponder&) = delete;
  DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

  // Binds the socket and starts answering for the rest of the process; false with a
  // reason on failure.
  bool start(std::string& error);

 private:
  using Datagram = std::array<unsigned char, 76>;

  void run();
  void answerSearch();
  void answerChange(const Datagram& request);
  void send(const unsigned char* data, std::size_t size) const;
  Datagram answerOf(const DiscoveryDevice& device, int typeOrStatus) const;

  DiscoveryOptions options_;
  RequestLog& log_;
  int fd_ = -1;
};

}  // namespace tavix::devsim
