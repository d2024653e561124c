/*
 * Wraps IPv4 POSIX sockets that are always switched to non-blocking mode. Each connect, send or
 * receive first waits through waitForSocket with a deadline and the socket's cancel flag, then
 * retries on EAGAIN-like errors. Failures throw CBlockingSocketException, except in Receive and
 * Accept, which report them by return value. Host names resolve through a resolver installed with
 * setNameResolver, or else through systemNameLookup. The system lookup runs getaddrinfo on a
 * detached thread and checks the thread's stop request every 50 ms.
 */
#include "net/blocking_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "net/socket_wait.h"
#include "platform/local_address.h"
#include "platform/thread.h"

namespace {

using tavix::net::deadlineAfterSeconds;
using tavix::net::SocketReady;
using tavix::net::waitForSocket;

// How often a name lookup looks at the thread's stop request.
constexpr int kSliceMs = 50;

// EINTR counts as retryable, so an interrupted send or receive goes back to waiting instead of
// failing.
bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

void setNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  // If F_GETFL fails, the flags are left untouched.
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A name lookup on a helper thread, so the caller can leave when asked to stop; the
// helper owns the shared record and finishes on its own.
struct Lookup {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  // The status starts nonzero, so a record that was never written reads as a failed lookup.
  int status = EAI_FAIL;
  in_addr address{};
};

std::mutex gResolverLock;
// Guarded by gResolverLock; while it is empty, resolveIpv4 uses systemNameLookup.
tavix::net::NameResolver gResolver;

// Returns the resolver by value, so resolveIpv4 calls it without holding the lock while
// setNameResolver may replace it.
tavix::net::NameResolver installedResolver() {
  std::lock_guard guard(gResolverLock);
  return gResolver;
}

// out is written only when an address is found.
bool resolveIpv4(const std::string& name, in_addr& out) {
  const tavix::net::NameResolver resolver = installedResolver();
  const std::optional<in_addr> address = resolver ? resolver(name) : tavix::net::systemNameLookup(name);
  if (address) out = *address;
  return address.has_value();
}

}  // namespace

// Port and address start at zero, which is why the family is the only field set here.
CSocketAddress::CSocketAddress() : m_address{} { m_address.sin_family = AF_INET; }

CSocketAddress::CSocketAddress(std::string_view dotted, WORD port) : CSocketAddress() {
  m_address.sin_port = htons(port);
  const std::string text(dotted);
  // Text that inet_aton rejects leaves INADDR_NONE as the address.
  if (inet_aton(text.c_str(), &m_address.sin_addr) == 0) m_address.sin_addr.s_addr = INADDR_NONE;
}

std::string CSocketAddress::DottedText() const {
  const DWORD a = GetAddressHostOrder();
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
         "." + std::to_string(a & 0xFF);
}

SocketReady CBlockingSocket::Wait(short events, tavix::net::SocketDeadline deadline) const {
  // Passing m_cancelled lets another thread end any wait with Stopped.
  return waitForSocket(m_hSocket, events, deadline, m_cancelled);
}

void CBlockingSocket::Create(int type) {
  // CLOEXEC keeps the descriptor out of spawned processes, and the non-blocking mode is why every
  // operation waits first.
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) throw CBlockingSocketException("Create");
  setNonBlocking(fd);
  m_hSocket = fd;
}

void CBlockingSocket::Bind(const CSocketAddress& local) {
  if (bind(m_hSocket, local.Get(), CSocketAddress::Size()) != 0) throw CBlockingSocketException("Bind");
}

void CBlockingSocket::Listen() {
  // The listen backlog is 5 pending connections.
  if (listen(m_hSocket, 5) != 0) throw CBlockingSocketException("Listen");
}

// Waits without a deadline, so Timeout only loops. A stop, or EINTR from accept4, returns false.
// The accepted descriptor is non-blocking like the others and replaces whatever connected held,
// through Cleanup.
bool CBlockingSocket::Accept(CBlockingSocket& connected, CSocketAddress& peer) {
  while (true) {
    const SocketReady r = Wait(POLLIN, tavix::platform::neverDeadline());
    if (r == SocketReady::Stopped) return false;
    if (r == SocketReady::Error) throw CBlockingSocketException("Accept");
    if (r == SocketReady::Timeout) continue;
    socklen_t length = CSocketAddress::Size();
    const int fd = accept4(m_hSocket, peer.Get(), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      connected.Cleanup();
      connected.m_hSocket = fd;
      connected.m_bConnected = 1;
      return true;
    }
    if (errno == EINTR) return false;
    if (!wouldBlock(errno) && errno != ECONNABORTED) throw CBlockingSocketException("Accept");
  }
}

void CBlockingSocket::Connect(const CSocketAddress& address, int timeoutSeconds) {
  if (connect(m_hSocket, address.Get(), CSocketAddress::Size()) != 0) {
    // A non-blocking connect reports EINPROGRESS; writability then signals completion, and
    // SO_ERROR tells success from refusal. An immediate success skips the wait.
    if (errno != EINPROGRESS && errno != EINTR) throw CBlockingSocketException("Connect");
    const SocketReady ready = Wait(POLLOUT, deadlineAfterSeconds(timeoutSeconds));
    if (ready == SocketReady::Timeout) throw CBlockingSocketException("Connect timeout");
    if (ready != SocketReady::Yes) throw CBlockingSocketException("Connect");
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      throw CBlockingSocketException("Connect");
    }
  }
  m_bConnected = 1;
}

int CBlockingSocket::Send(const void* data, int length, int timeoutSeconds) {
  return Send(data, length, deadlineAfterSeconds(timeoutSeconds));
}

// Returns what a single send call took, which may be less than length. A timeout and a stop both
// throw "Send timeout".
int CBlockingSocket::Send(const void* data, int length, tavix::net::SocketDeadline deadline) {
  while (true) {
    const SocketReady r = Wait(POLLOUT, deadline);
    if (r == SocketReady::Timeout || r == SocketReady::Stopped) throw CBlockingSocketException("Send timeout");
    const ssize_t sent = send(m_hSocket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    if (!wouldBlock(errno)) throw CBlockingSocketException("Send");
  }
}

// Each partial Send gets a fresh timeout, so the total time can exceed timeoutSeconds. Sending
// 10000 bytes as 6000 and then 4000 takes two waits.
int CBlockingSocket::Write(const void* data, int length, int timeoutSeconds) {
  const auto* bytes = static_cast<const BYTE*>(data);
  int done = 0;
  while (done < length) done += Send(bytes + done, length - done, timeoutSeconds);
  return length;
}

int CBlockingSocket::Receive(void* buffer, int size, int timeoutSeconds) {
  return Receive(buffer, size, deadlineAfterSeconds(timeoutSeconds));
}

// Never throws. It returns -1 for a closed socket, a size of zero or less, a timeout, a stop, an
// error or an orderly close by the peer (recv returning 0).
int CBlockingSocket::Receive(void* buffer, int size, tavix::net::SocketDeadline deadline) {
  if (m_hSocket < 0 || size <= 0) return -1;
  while (true) {
    if (Wait(POLLIN, deadline) != SocketReady::Yes) return -1;
    const ssize_t got = recv(m_hSocket, buffer, static_cast<std::size_t>(size), 0);
    if (got > 0) return static_cast<int>(got);
    if (got == 0 || !wouldBlock(errno)) return -1;
  }
}

int CBlockingSocket::SendDatagram(const void* data, int length, const CSocketAddress& to, int timeoutSeconds) {
  const auto deadline = deadlineAfterSeconds(timeoutSeconds);
  while (true) {
    const SocketReady r = Wait(POLLOUT, deadline);
    if (r == SocketReady::Timeout || r == SocketReady::Stopped) throw CBlockingSocketException("Send timeout");
    const ssize_t sent =
        sendto(m_hSocket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL, to.Get(), CSocketAddress::Size());
    if (sent >= 0) return static_cast<int>(sent);
    if (!wouldBlock(errno)) throw CBlockingSocketException("SendDatagram");
  }
}

// Unlike Receive, a timeout or stop here throws, and an empty datagram returns 0.
int CBlockingSocket::ReceiveDatagram(void* buffer, int size, CSocketAddress& from, int timeoutSeconds) {
  const auto deadline = deadlineAfterSeconds(timeoutSeconds);
  while (true) {
    if (Wait(POLLIN, deadline) != SocketReady::Yes) throw CBlockingSocketException("ReceiveDatagram");
    socklen_t length = CSocketAddress::Size();
    const ssize_t got = recvfrom(m_hSocket, buffer, static_cast<std::size_t>(size), 0, from.Get(), &length);
    if (got >= 0) return static_cast<int>(got);
    if (!wouldBlock(errno)) throw CBlockingSocketException("ReceiveDatagram");
  }
}

// Sends to the stored target with no wait, so a full buffer (EAGAIN) throws at once.
int CBlockingSocket::Sendto(const void* data, int length) {
  const ssize_t sent =
      sendto(m_hSocket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL, m_saTarget.Get(), CSocketAddress::Size());
  if (sent < 0) throw CBlockingSocketException("Sendto");
  return static_cast<int>(sent);
}

// Only turns on SO_BROADCAST; the result is 0 whenever the method returns.
int CBlockingSocket::SetSockOpt() {
  const int on = 1;
  if (setsockopt(m_hSocket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    throw CBlockingSocketException("SetSockOpt");
  }
  return 0;
}

void CBlockingSocket::GetPeerName(CSocketAddress& address) {
  socklen_t length = CSocketAddress::Size();
  if (getpeername(m_hSocket, address.Get(), &length) != 0) throw CBlockingSocketException("GetPeerName");
}

void CBlockingSocket::GetSockName(CSocketAddress& address) {
  socklen_t length = CSocketAddress::Size();
  if (getsockname(m_hSocket, address.Get(), &length) != 0) throw CBlockingSocketException("GetSockName");
}

void CBlockingSocket::Close() {
  if (m_hSocket < 0) return;
  const int fd = m_hSocket;
  // The fields are cleared before close, so a close that throws still leaves the object closed.
  // Cleanup does the same but ignores close errors.
  m_hSocket = -1;
  m_bConnected = 0;
  if (close(fd) != 0) throw CBlockingSocketException("Close");
}

void CBlockingSocket::Cleanup() {
  if (m_hSocket >= 0) close(m_hSocket);
  m_hSocket = -1;
  m_bConnected = 0;
}

CSocketAddress CBlockingSocket::GetHostByName(const std::string& name, WORD port) {
  in_addr address{};
  // An empty name is refused before any resolver sees it.
  if (name.empty() || !resolveIpv4(name, address)) throw CBlockingSocketException("GetHostByName");
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  result.sin_addr = address;
  return CSocketAddress(result);
}

std::string CBlockingSocket::GetHostByAddr(const CSocketAddress& address) {
  char host[NI_MAXHOST] = {};
  // NI_NAMEREQD makes an address with no name fail instead of coming back in numeric form.
  if (getnameinfo(address.Get(), CSocketAddress::Size(), host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0) {
    throw CBlockingSocketException("GetHostByAddr");
  }
  return host;
}

std::string CBlockingSocket::GetLocalIPAddress() { return tavix::platform::localIpv4(); }

namespace tavix::net {

std::optional<in_addr> systemNameLookup(const std::string& name) {
  // The shared record outlives this call when the caller leaves on a stop request, because the
  // detached thread still holds a reference and writes to it.
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, name] {
      addrinfo hints{};
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* result = nullptr;
      const int status = getaddrinfo(name.c_str(), nullptr, &hints, &result);
      std::lock_guard guard(lookup->lock);
      lookup->status = status;
      if (status == 0 && result) {
        // Only the first address getaddrinfo returns is kept.
        lookup->address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
      } else if (status == 0) {
        // A success with no result is turned into EAI_NONAME so the caller sees a failure.
        lookup->status = EAI_NONAME;
      }
      if (result) freeaddrinfo(result);
      lookup->finished = true;
      lookup->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock guard(lookup->lock);
  while (!lookup->finished) {
    if (tavix::platform::stopRequested()) return std::nullopt;
    // Waits in 50 ms slices so a stop request is noticed within one slice even while getaddrinfo
    // is still blocked.
    lookup->done.wait_for(guard, std::chrono::milliseconds(kSliceMs));
  }
  if (lookup->status != 0) return std::nullopt;
  return lookup->address;
}

// A resolver that tests false makes resolveIpv4 fall back to systemNameLookup.
void setNameResolver(NameResolver resolver) {
  std::lock_guard guard(gResolverLock);
  gResolver = std::move(resolver);
}

}  // namespace tavix::net
