#pragma once

#include <array>
#include <string>

#include "platform/types.h"

namespace tavix::net {

// The 45-byte ICMP echo request: type 8, code 0, checksum, identifier, sequence number,
// a zero byte, the sender's millisecond tick and the bytes 32 to 63; the numbers in the
// processor's (little-endian) order.
using EchoRequest = std::array<BYTE, 45>;
EchoRequest BuildEchoRequest(WORD identifier, WORD sequence, DWORD tick);

// The Internet checksum (RFC 1071) of the bytes as they lie in memory.
WORD InternetChecksum(const BYTE* data, std::size_t length);

}  // namespace tavix::net

// A reachability probe: one ICMP echo request, one second for an answer.
class CPing {
 public:
  // 1 when an answer arrived within the second, 0 otherwise (also when the name does
  // not resolve or no ICMP socket may be opened).
  int Ping(const std::string& host);
};
