#pragma once

#include "net/discovery_exchange.h"

namespace tavix::net {

// What the search dialog tells after a network change or a reset: the message (string
// id; 0 for none) and whether the login window takes the edited address and port.
struct DiscoveryChangeReport {
  unsigned messageId = 0;
  bool handOver = false;
};

// `command` is DISC_CMD_SET_IP (APPLY) or DISC_CMD_RESET (RESET DEFAULT).
DiscoveryChangeReport ReportDiscoveryChange(BYTE command, const DiscoveryChangeOutcome& outcome);

}  // namespace tavix::net
