/*
 * Builds and reads the fixed 76-byte device-search datagram. The request puts a keyword, a command
 * byte, the PC's IPv4 address and a low-byte-first port at fixed offsets. An answer is read back
 * from the same address and port offsets.
 */
#include "app/search_datagram.h"

#include <arpa/inet.h>

#include <algorithm>

#include "net/server_address_rule.h"

namespace tavix::app {

namespace {

constexpr std::string_view kSearchKeyword = "QN_SEARCH";
constexpr BYTE kSearchCommand = 1;
constexpr WORD kSearchPort = 3333;
constexpr std::size_t kCommandOffset = 16;
constexpr std::size_t kAddressOffset = 56;
constexpr std::size_t kPortOffset = 72;

}  // namespace

SearchDatagram BuildSearchRequest(std::string_view localAddress) {
  SearchDatagram d{};
  std::copy(kSearchKeyword.begin(), kSearchKeyword.end(), d.begin());
  d[kCommandOffset] = kSearchCommand;
  in_addr address{};
  // Text that is not a dotted address leaves the four bytes zero from the zeroed array; s_addr is
  // already in network order, so its bytes are copied as they lie.
  if (inet_pton(AF_INET, std::string(localAddress).c_str(), &address) == 1) {
    std::copy_n(reinterpret_cast<const BYTE*>(&address.s_addr), 4, d.begin() + kAddressOffset);
  }
  // 3333 is 0x0D05: byte 72 gets 0x05, byte 73 gets 0x0D.
  d[kPortOffset] = static_cast<BYTE>(kSearchPort & 0xFF);
  d[kPortOffset + 1] = static_cast<BYTE>(kSearchPort >> 8);
  return d;
}

std::optional<SearchAnswer> ParseSearchAnswer(std::span<const BYTE> datagram) {
  if (datagram.size() != kSearchDatagramSize) return std::nullopt;
  const auto ip = datagram.subspan(kAddressOffset, 4);
  SearchAnswer answer;
  answer.address = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
                   std::to_string(ip[3]);
  if (!tavix::net::IsServerAddress(answer.address)) return std::nullopt;
  // Read low byte first, as the request writes it.
  answer.webPort = static_cast<WORD>(datagram[kPortOffset] | datagram[kPortOffset + 1] << 8);
  return answer;
}

}  // namespace tavix::app
