/*
 * Probes whether a device accepts a TCP connection and turns every socket or address exception
 * into 0. The socket's destructor closes the connection when the function returns.
 */
#include "net/detect_socket_connection.h"

#include <string>

#include "net/blocking_socket.h"
#include "net/cgi_exchange.h"
#include "net/device_address.h"

using tavix::net::CGI_TIMEOUT_SHORT;

int DectectSocketConnection(std::string_view server, WORD port) {
  if (server.empty()) return 0;
  try {
    CBlockingSocket socket;
    socket.Create(SOCK_STREAM);
    const CSocketAddress address = tavix::net::DeviceSocketAddress(std::string(server), port);
    // Requests connect within their send time-out; the probe uses the shortest.
    socket.Connect(address, CGI_TIMEOUT_SHORT);
    return 1;
  } catch (const CBlockingSocketException&) {
    return 0;
  }
}
