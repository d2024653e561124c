/*
 * Probes a host's reachability with one ICMP echo request and builds that request's bytes with
 * their checksum. Ping opens an ICMP socket and sends one echo built from process-wide identifier
 * and sequence counters and the steady clock. It then waits up to a second for the socket to
 * become readable and takes a successful receive as the answer. After the socket opens, it is
 * closed on every path, including a CBlockingSocketException.
 */
#include "net/ping.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "net/blocking_socket.h"
#include "net/device_address.h"
#include "net/socket_wait.h"
#include "platform/clock.h"

using tavix::net::BuildEchoRequest;
using tavix::net::EchoRequest;

namespace {

constexpr int kAnswerWaitSeconds = 1;
constexpr int kAnswerMax = 321;

// Both counters start at 1 and go up by one per ping, across threads; cast to WORD, they wrap
// after 65535.
std::atomic<DWORD> gIdentifier{1};
std::atomic<DWORD> gSequence{1};

void putLittle16(BYTE* at, WORD v) {
  at[0] = static_cast<BYTE>(v & 0xFF);
  at[1] = static_cast<BYTE>(v >> 8);
}

// A raw ICMP socket where the process may open one, else the unprivileged echo socket.
int openIcmpSocket() {
  // When the raw socket cannot be opened, the ICMP datagram socket is tried. If both fail, -1 is
  // returned, which Ping reads as no answer.
  const int raw = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (raw >= 0) return raw;
  return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
}

}  // namespace

namespace tavix::net {

WORD InternetChecksum(const BYTE* data, std::size_t length) {
  DWORD sum = 0;
  std::size_t i = 0;
  // Bytes are paired low byte first, matching the little-endian numbers the request stores; an odd
  // last byte is added on its own.
  for (; i + 1 < length; i += 2) sum += static_cast<DWORD>(data[i] | (data[i + 1] << 8));
  if (i < length) sum += data[i];
  // The two folds carry the overflow of the 32-bit sum back into 16 bits; for example, 0x1FFFE
  // folds to 0xFFFF.
  sum = (sum >> 16) + (sum & 0xFFFF);
  sum += sum >> 16;
  return static_cast<WORD>(~sum & 0xFFFF);
}

EchoRequest BuildEchoRequest(WORD identifier, WORD sequence, DWORD tick) {
  EchoRequest r{};
  r[0] = 8;
  r[1] = 0;
  putLittle16(&r[4], identifier);
  putLittle16(&r[6], sequence);
  r[8] = 0;
  // The tick goes low byte first into bytes 9-12, then bytes 13-44 take the values 32 to 63.
  for (int i = 0; i < 4; ++i) r[static_cast<std::size_t>(9 + i)] = static_cast<BYTE>(tick >> (8 * i));
  for (int i = 0; i < 32; ++i) r[static_cast<std::size_t>(13 + i)] = static_cast<BYTE>(32 + i);
  // The checksum is computed while its own field is still zero, as r{} left it, and is then
  // written into bytes 2-3.
  putLittle16(&r[2], InternetChecksum(r.data(), r.size()));
  return r;
}

}  // namespace tavix::net

int CPing::Ping(const std::string& host) {
  const int fd = openIcmpSocket();
  if (fd < 0) return 0;
  int answered = 0;
  try {
    const CSocketAddress to = tavix::net::DeviceSocketAddress(host, 0);
    const EchoRequest request = BuildEchoRequest(static_cast<WORD>(gIdentifier.fetch_add(1)),
                                                 static_cast<WORD>(gSequence.fetch_add(1)),
                                                 static_cast<DWORD>(tavix::platform::steadyMs()));
    if (sendto(fd, request.data(), request.size(), MSG_NOSIGNAL, to.Get(), CSocketAddress::Size()) ==
            static_cast<ssize_t>(request.size()) &&
        tavix::net::waitForSocket(fd, POLLIN, tavix::net::deadlineAfterSeconds(kAnswerWaitSeconds)) ==
            tavix::net::SocketReady::Yes) {
      BYTE answer[kAnswerMax];
      // Any successful receive counts, whatever the datagram holds.
      answered = recv(fd, answer, sizeof answer, 0) >= 0 ? 1 : 0;
    }
  } catch (const CBlockingSocketException&) {
    answered = 0;
  }
  close(fd);
  return answered;
}
