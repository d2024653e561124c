#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/socket_wait.h"
#include "platform/types.h"

// The failure of one socket operation; its name ("Connect", "Send timeout", ...) is
// all it carries.
class CBlockingSocketException : public std::exception {
 public:
  explicit CBlockingSocketException(std::string operation) : m_strOperation(std::move(operation)) {}
  const std::string& Operation() const { return m_strOperation; }
  const char* what() const noexcept override { return m_strOperation.c_str(); }

 private:
  std::string m_strOperation;
};

// An IPv4 address and port, kept in network byte order as the system calls take it.
class CSocketAddress {
 public:
  CSocketAddress();
  // Dotted address text (the classic forms inet_addr accepts) and a port in host order.
  // Text that is not an address gives 255.255.255.255, as inet_addr does.
  CSocketAddress(std::string_view dotted, WORD port);
  explicit CSocketAddress(const sockaddr_in& address) : m_address(address) {}

  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
  sockaddr* Get() { return reinterpret_cast<sockaddr*>(&m_address); }
  static constexpr socklen_t Size() { return sizeof(sockaddr_in); }

  DWORD GetAddressHostOrder() const { return ntohl(m_address.sin_addr.s_addr); }
  WORD GetPortHostOrder() const { return ntohs(m_address.sin_port); }
  // "%d.%d.%d.%d" of the address, most significant byte first.
  std::string DottedText() const;

 private:
  sockaddr_in m_address;
};

// A TCP or UDP socket whose waits are bounded by time-outs in whole seconds and whose
// failures throw CBlockingSocketException; Receive returns -1 instead. Every wait also
// ends when the calling worker thread is asked to stop, or the owner's cancel check
// turns true, and counts as a failure then.
// One object belongs to one thread; the destructor closes a socket left open.
class CBlockingSocket {
 public:
  CBlockingSocket() = default;
  ~CBlockingSocket() { Cleanup(); }
  CBlockingSocket(const CBlockingSocket&) = delete;
  CBlockingSocket& operator=(const CBlockingSocket&) = delete;

  // SOCK_STREAM or SOCK_DGRAM; throws "Create".
  void Create(int type = SOCK_STREAM);
  void Bind(const CSocketAddress& local);
  void Listen();
  // False when the wait was cut short by a stop request; throws "Accept" otherwise.
  bool Accept(CBlockingSocket& connected, CSocketAddress& peer);
  // Waits at most `timeoutSeconds` (callers pass their send time-out); throws "Connect
  // timeout" when that time ran out, else "Connect".
  void Connect(const CSocketAddress& address, int timeoutSeconds);
  // Sends everything, each pass waiting up to the time-out; returns `length`.
  int Write(const void* data, int length, int timeoutSeconds);
  int Send(const void* data, int length, int timeoutSeconds);
  int Send(const void* data, int length, tavix::net::SocketDeadline deadline);
  // Bytes received (1..size), or -1 on time-out, error, closed peer or no socket.
  int Receive(void* buffer, int size, int timeoutSeconds);
  int Receive(void* buffer, int size, tavix::net::SocketDeadline deadline);
  int SendDatagram(const void* data, int length, const CSocketAddress& to, int timeoutSeconds);
  int ReceiveDatagram(void* buffer, int size, CSocketAddress& from, int timeoutSeconds);
  int Sendto(const void* data, int length);
  // Switches SO_BROADCAST on; returns 0.
  int SetSockOpt();
  void GetPeerName(CSocketAddress& address);
  void GetSockName(CSocketAddress& address);
  // Does nothing while no socket is open; throws "Close" when close fails.
  void Close();
  void Cleanup();
  int GetHandle() const { return m_hSocket; }
  // Checked with the stop request before and during every wait.
  void SetCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }

  static CSocketAddress GetHostByName(const std::string& name, WORD port);
  static std::string GetHostByAddr(const CSocketAddress& address);
  static std::string GetLocalIPAddress();

  // Destination of Sendto; the caller sets it.
  CSocketAddress m_saTarget;

 private:
  tavix::net::SocketReady Wait(short events, tavix::net::SocketDeadline deadline) const;

  int m_hSocket = -1;
  BOOL m_bConnected = 0;
  std::function<bool()> m_cancelled;
};

namespace tavix::net {

// Turns a host name into an IPv4 address, or nothing when the name is unknown.
using NameResolver = std::function<std::optional<in_addr>(const std::string& name)>;

// The system's name lookup (hosts file, name servers), on a helper thread so that a worker
// asked to stop leaves at once; nothing for an unknown name or a lookup left that way.
std::optional<in_addr> systemNameLookup(const std::string& name);

// Replaces the system's name lookup for the whole process (tests answer names without a
// name server); an empty resolver restores the system's lookup. A resolver may hand the
// names it does not answer itself to systemNameLookup.
void setNameResolver(NameResolver resolver);

}  // namespace tavix::net
