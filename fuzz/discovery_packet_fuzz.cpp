#include <cstddef>
#include <cstdint>
#include <span>

#include "net/discovery_device_list.h"
#include "net/discovery_packet.h"

using tavix::net::DecodeDiscoveryPacket;
using tavix::net::SearchDeviceList;

// Feeds arbitrary datagrams to the device search's readers: the packet decoder and the
// list that turns an answer into a listed device, its texts and its type.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DiscoveryPacket packet = DecodeDiscoveryPacket(std::span<const BYTE>(data, size));
  SearchDeviceList list;
  // An answer naming an address no device can have is not listed.
  const SearchDeviceNode* node = list.Add(packet);
  if (node == nullptr) {
    if (list.Count() != 0) __builtin_trap();
    return 0;
  }
  if (node->index != 0 || list.Find(0) != node || list.Count() != 1) __builtin_trap();
  // Four dotted numbers of at most three digits each.
  for (const auto* text : {&node->address, &node->gateway, &node->dns, &node->netMask}) {
    if (text->size() > 15) __builtin_trap();
  }
  (void)SearchDeviceTypeNames(packet.byTypeOrStatus);
  return 0;
}
