#pragma once

#include <string>
#include <vector>

#include "net/discovery_packet.h"
#include "platform/types.h"

// One device that answered the search, as the search dialog lists it.
struct SearchDeviceNode {
  std::string mac;
  std::string address;
  DWORD webPort = 0;
  std::string gateway;
  std::string dns;
  std::string netMask;
  BYTE type = 0;  // kept as 50 for a code outside the device-type table
  int index = 0;  // arrival order, the first answer has 0
};

namespace tavix::net {

// The answers of one search in arrival order.
class SearchDeviceList {
 public:
  // Appends the answer as the next node; none, and nothing appended, when its address is not one a
  // device can be reached at (the address rule's), so the list never offers it for a login.
  const SearchDeviceNode* Add(const DiscoveryPacket& reply);
  // The node of that arrival index, or none.
  const SearchDeviceNode* Find(int index) const;
  void Clear() { nodes_.clear(); }
  int Count() const { return static_cast<int>(nodes_.size()); }

 private:
  std::vector<SearchDeviceNode> nodes_;
};

// "PREVIOUS" when the answer's last two MAC bytes are those of the last device logged
// in to, else empty.
std::string PreUsedText(const std::array<BYTE, 6>& mac, WORD lastMac1, WORD lastMac2);

}  // namespace tavix::net
