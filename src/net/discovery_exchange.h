#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/discovery_packet.h"
#include "platform/types.h"

namespace tavix::net {

// Where the search datagrams go, where the answers arrive and how long each exchange
// waits. The defaults are the device family's; tests and the simulator use a loopback
// destination and free ports.
struct DiscoverySettings {
  std::string destination = "255.255.255.255";
  WORD destinationPort = 7777;
  WORD sourcePort = kDiscoverySearchPort;  // 0: any free port
  WORD replyPort = 3332;
  std::uint32_t searchWindowMs = 10000;
  std::uint32_t searchSilenceMs = 5000;
  std::uint32_t setNetworkWaitMs = 12000;
  std::uint32_t resetWaitMs = 7000;
  // Why the destination TAVIX_DISCOVERY_TARGET named was refused; empty when none was. Every
  // exchange then sends nothing and notes this in trace.log, rather than search the network.
  std::string refused;
};

// The settings every exchange of the program uses.
DiscoverySettings CurrentDiscoverySettings();
void SetDiscoverySettings(DiscoverySettings settings);

// Reads "ADDRESS:PORT[:REPLYPORT]" (a loopback destination for a local simulator): empty when it
// is taken; for any other text, why not, the settings unchanged.
std::string_view ApplyDiscoveryTarget(std::string_view text, DiscoverySettings& settings);

// The settings for TAVIX_DISCOVERY_TARGET's value `target`: the family's when it is unset or
// empty; its destination, from any free port, when it is taken; else the family's, refused.
DiscoverySettings DiscoverySettingsForTarget(const char* target);

// Sends one request from `localAddress` to the search destination; a failure shows
// "SendBroadCast is wrong". Returns 1.
int SendDiscoveryRequest(const DiscoverySettings& settings, std::string_view localAddress, DiscoveryPacket packet);

enum class DiscoverySearchEnd { Finished, BindFailed, Stopped };

// The search: binds the reply socket, sends the request with the PC's own address, and
// hands every datagram to `onReply` until the search window closes or the silence
// wait passes without one. Ends early when the calling worker is asked to stop.
DiscoverySearchEnd RunDiscoverySearch(const DiscoverySettings& settings, std::string_view localAddress,
                                      const std::function<void(const DiscoveryPacket&)>& onReply);

enum class DiscoveryChangeResult { SocketFailed, BindFailed, Timeout, ReceiveError, Replied, Stopped };

struct DiscoveryChangeOutcome {
  DiscoveryChangeResult result = DiscoveryChangeResult::Timeout;
  BYTE status = 0;  // the reply's status code when Replied
};

// A network change or a reset: binds the reply socket, sends `request` from
// `localAddress` and waits up to
// `waitMs` for a 76-byte reply from the device the request names (same MAC); other
// datagrams, such as another device's search answer, are passed over.
DiscoveryChangeOutcome RunDiscoveryChange(const DiscoverySettings& settings, std::string_view localAddress,
                                          const DiscoveryPacket& request, std::uint32_t waitMs);

}  // namespace tavix::net
