#pragma once

#include <string>
#include <utility>

#include "net/blocking_socket.h"
#include "net/unreachable_name.h"
#include "platform/types.h"

namespace tavix::net {

// Thrown where a host name leads to an address no device can be reached at: the name was found, so
// it is told as such, not as a name no name server knows.
class UnreachableAddressError : public CBlockingSocketException {
 public:
  explicit UnreachableAddressError(UnreachableName found)
      : CBlockingSocketException("Unreachable address"), found_(std::move(found)) {}
  const UnreachableName& Found() const { return found_; }

 private:
  UnreachableName found_;
};

// Where a device's address text leads: four plain numbers as they stand, a host name as the
// resolver finds it. Every connection to a device takes its address here, so a text the system
// would read as another number than the one shown ("127.0.0.010", "0x7f.0.0.8") leads nowhere,
// whoever supplied it. Throws CBlockingSocketException("GetHostByName") for such a text and for a
// name that does not resolve, and UnreachableAddressError for one that leads to an address no device
// has.
CSocketAddress DeviceSocketAddress(const std::string& server, WORD port);

}  // namespace tavix::net
