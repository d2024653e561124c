#include "net/detect_socket_connection.h"

#include <string>

#include "net/blocking_socket.h"
#include "net/cgi_exchange.h"
#include "net/device_model.h"

int DectectSocketConnection(std::string_view server, WORD port) {
  if (server.empty()) return 0;
  try {
    CBlockingSocket socket;
    socket.Create(SOCK_STREAM);
    const std::string name(server);
    const CSocketAddress address =
        IsDottedAddress(name) == 2 ? CSocketAddress(name, port) : CBlockingSocket::GetHostByName(name, port);
    // Requests connect within their send time-out; the probe uses the shortest.
    socket.Connect(address, CGI_TIMEOUT_SHORT);
    return 1;
  } catch (const CBlockingSocketException&) {
    return 0;
  }
}
