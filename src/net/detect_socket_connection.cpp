#include "net/detect_socket_connection.h"

#include <algorithm>
#include <string>

#include "net/blocking_socket.h"
#include "net/device_address.h"
#include "net/tessel_send_command.h"

int DectectSocketConnection() {
  const std::string server = DeviceServerName();
  if (server.empty()) return 0;
  try {
    CBlockingSocket socket;
    socket.Create(SOCK_STREAM);
    const bool dotted =
        std::all_of(server.begin(), server.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    const CSocketAddress address =
        dotted ? CSocketAddress(server, DeviceWebPort()) : CBlockingSocket::GetHostByName(server, DeviceWebPort());
    // Requests connect within their send time-out; the probe uses the shortest.
    socket.Connect(address, CGI_TIMEOUT_SHORT);
    return 1;
  } catch (const CBlockingSocketException&) {
    return 0;
  }
}
