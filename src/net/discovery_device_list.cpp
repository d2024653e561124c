/*
 * Builds the search dialog's device list from decoded search answers. Add turns the packet's bytes
 * into text fields, drops answers whose address fails IsServerAddress, and numbers each kept node
 * by arrival. Find looks a node up by that number.
 */
#include "net/discovery_device_list.h"

#include <algorithm>

#include "net/server_address_rule.h"

namespace tavix::net {

const SearchDeviceNode* SearchDeviceList::Add(const DiscoveryPacket& reply) {
  SearchDeviceNode node;
  node.address = DiscoveryAddressText(reply.abyIP);
  if (!IsServerAddress(node.address)) return nullptr;
  node.mac = DiscoveryMacText(reply.abyMac);
  node.webPort = reply.wPort;
  node.gateway = DiscoveryAddressText(reply.abyGateway);
  node.dns = DiscoveryAddressText(reply.abyDNS);
  node.netMask = DiscoveryAddressText(reply.abyNetMask);
  node.type = SearchDeviceTypeCode(reply.byTypeOrStatus);
  // The index is the count before the push, so kept nodes are numbered 0, 1, 2 in order and
  // rejected answers use up no index.
  node.index = Count();
  nodes_.push_back(std::move(node));
  // The pointer refers into the vector, so a later Add that reallocates it invalidates earlier
  // pointers.
  return &nodes_.back();
}

const SearchDeviceNode* SearchDeviceList::Find(int index) const {
  const auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.index == index; });
  return it == nodes_.end() ? nullptr : &*it;
}

std::string PreUsedText(const std::array<BYTE, 6>& mac, WORD lastMac1, WORD lastMac2) {
  // Only bytes 4 and 5 are compared, each against a whole WORD.
  return mac[4] == lastMac1 && mac[5] == lastMac2 ? "PREVIOUS" : "";
}

}  // namespace tavix::net
