#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "net/discovery_exchange.h"

namespace tavix::testsupport {

// Whether a UDP socket could take `port` on 127.0.0.1 just now.
inline bool udpPortFree(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// The lowest port the kernel hands out by itself (to client sockets and binds to port 0).
inline std::uint16_t firstKernelPickedPort() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 32768;
  range >> low;
  return static_cast<std::uint16_t>(low > 65535 ? 32768 : low);
}

// A UDP port that was free a moment ago on 127.0.0.1 (0 when none could be had). It is picked
// below the ports the kernel hands out by itself, so no client socket of a test running beside
// this one can take it before the simulator binds it; only another pick could, and the picks
// are spread over thousands of ports.
inline std::uint16_t freeUdpPort() {
  constexpr std::uint16_t kLowest = 20000;
  static std::minstd_rand pick(static_cast<unsigned>(::getpid()) ^ std::random_device{}());
  const std::uint16_t end = firstKernelPickedPort();
  if (end <= kLowest) return 0;
  for (int tries = 0; tries < 64; ++tries) {
    const auto port = static_cast<std::uint16_t>(kLowest + pick() % (end - kLowest));
    if (udpPortFree(port)) return port;
  }
  return 0;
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
