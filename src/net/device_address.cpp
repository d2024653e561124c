#include "net/device_address.h"

#include "net/device_model.h"
#include "net/server_address_rule.h"

namespace tavix::net {

CSocketAddress DeviceSocketAddress(const std::string& server, WORD port) {
  if (!IsServerAddress(server)) throw CBlockingSocketException("GetHostByName");
  if (IsDottedAddress(server) == 2) return CSocketAddress(server, port);
  return CBlockingSocket::GetHostByName(server, port);
}

}  // namespace tavix::net
