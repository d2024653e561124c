#include "net/detect_socket_connection.h"

#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "net/blocking_socket.h"
#include "net/tessel_send_command.h"

int DectectSocketConnection() {
  if (!g_lpApp) return 0;
  const CIniSettings& settings = g_lpApp->CSettingINI;
  const std::string server = settings.m_strServerName.get();
  if (server.empty()) return 0;
  const WORD port = settings.m_wWebPort.load();
  try {
    CBlockingSocket socket;
    socket.Create(SOCK_STREAM);
    const CSocketAddress address =
        IsDottedAddress(server) == 2 ? CSocketAddress(server, port) : CBlockingSocket::GetHostByName(server, port);
    // Requests connect within their send time-out; the probe uses the shortest.
    socket.Connect(address, CGI_TIMEOUT_SHORT);
    return 1;
  } catch (const CBlockingSocketException&) {
    return 0;
  }
}
