#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/discovery_exchange.h"

namespace tavix::testsupport {

// A UDP port that was free a moment ago on 127.0.0.1 (0 when none could be had).
inline std::uint16_t freeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// The search pointed at a simulator's responder on 127.0.0.1: request and answer ports
// picked free, waits as given by the test (its time scale shortens them).
struct DiscoveryLoopback {
  std::uint16_t devicePort = freeUdpPort();
  std::uint16_t replyPort = otherFreeUdpPort(devicePort);

  static std::uint16_t otherFreeUdpPort(std::uint16_t taken) {
    std::uint16_t port = freeUdpPort();
    for (int tries = 0; tries < 10 && port == taken; ++tries) port = freeUdpPort();
    return port;
  }

  tavix::net::DiscoverySettings settings() const {
    tavix::net::DiscoverySettings s;
    s.destination = "127.0.0.1";
    s.destinationPort = devicePort;
    s.sourcePort = 0;
    s.replyPort = replyPort;
    return s;
  }

  // Simulator arguments that switch its responder on for these ports.
  std::vector<std::string> devsimArgs(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--discovery", "127.0.0.1:" + std::to_string(devicePort),
                                     "--discovery-reply-port", std::to_string(replyPort)};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

}  // namespace tavix::testsupport
