#pragma once

#include <string>

#include "net/blocking_socket.h"
#include "platform/types.h"

namespace tavix::net {

// Where a device's address text leads: four plain numbers as they stand, a host name as the
// resolver finds it. Every connection to a device takes its address here, so a text the system
// would read as another number than the one shown ("127.0.0.010", "0x7f.0.0.8") leads nowhere,
// whoever supplied it. Throws CBlockingSocketException("GetHostByName") for such a text, for a
// name that does not resolve and for one that leads to an address no device has.
CSocketAddress DeviceSocketAddress(const std::string& server, WORD port);

}  // namespace tavix::net
