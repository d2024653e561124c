#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavix::devsim {

// One device that answers the UDP search.
struct DiscoveryDevice {
  std::string mac;      // twelve hex digits
  int type = 83;        // device type code of the search answer
  std::string address;  // empty: the simulator's own listen address
  int webPort = 0;      // 0: the simulator's own HTTP port
  int delayMs = 0;      // pause before this device answers
};

// The UDP search responder: off unless an address is given; it only ever sends to its
// own loopback address.
struct DiscoveryOptions {
  std::string address;
  std::uint16_t port = 0;
  std::uint16_t replyPort = 3332;
  std::vector<DiscoveryDevice> devices;  // none: one device with the simulator's MAC
  std::optional<int> status = 1;         // status of change and reset answers; none: silence
  bool noise = false;                    // another device's answer and a short datagram go first
};

bool setDiscoveryListen(DiscoveryOptions& options, const std::string& text);
bool setDiscoveryReplyPort(DiscoveryOptions& options, const std::string& text);
// "MAC,TYPE[,ADDRESS,PORT[,DELAYMS]]"
bool addDiscoveryDevice(DiscoveryOptions& options, const std::string& text);
// A number 0-255 or "none".
bool setDiscoveryStatus(DiscoveryOptions& options, const std::string& text);

}  // namespace tavix::devsim
