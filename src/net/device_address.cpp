#include "net/device_address.h"

#include "net/device_model.h"
#include "net/server_address_rule.h"

namespace tavix::net {

CSocketAddress DeviceSocketAddress(const std::string& server, WORD port) {
  if (!IsServerAddress(server)) throw CBlockingSocketException("GetHostByName");
  if (IsDottedAddress(server) == 2) return CSocketAddress(server, port);
  const CSocketAddress found = CBlockingSocket::GetHostByName(server, port);
  // A name may lead where no device is (this host, multicast, broadcast) as a number may.
  if (!IsServerAddress(found.DottedText())) throw UnreachableAddressError({server, found.GetAddressHostOrder()});
  return found;
}

}  // namespace tavix::net
