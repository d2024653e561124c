#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tavix::app {

// The 76-byte datagram of the device search, in both directions.
constexpr std::size_t kSearchDatagramSize = 76;
using SearchDatagram = std::array<BYTE, kSearchDatagramSize>;

// The search request: keyword "QN_SEARCH", command 1, the PC's own address (dotted
// text; 0.0.0.0 when it is not one) and the port 3333.
SearchDatagram BuildSearchRequest(std::string_view localAddress);

// What an answer tells about the device that sent it.
struct SearchAnswer {
  std::string address;  // "%d.%d.%d.%d"
  WORD webPort = 0;
};

// Reads a device's answer; nothing unless it is exactly 76 bytes and names a unicast
// device address (not 0.0.0.0, multicast, reserved or broadcast).
std::optional<SearchAnswer> ParseSearchAnswer(std::span<const BYTE> datagram);

}  // namespace tavix::app
