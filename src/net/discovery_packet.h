#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

inline constexpr BYTE DISC_CMD_SEARCH = 1;
inline constexpr BYTE DISC_CMD_SET_IP = 2;
inline constexpr BYTE DISC_CMD_RESET = 3;

inline constexpr BYTE DISC_STATUS_BAD_LOGIN = 0;
inline constexpr BYTE DISC_STATUS_OK = 1;
inline constexpr BYTE DISC_STATUS_NOT_STATIC = 2;

// The datagram of the device search, its network change and its factory reset: 76
// bytes, numbers least significant byte first, addresses in dotted order.
struct DiscoveryPacket {
  std::array<char, 16> szKeyword{};
  BYTE byCommand = 0;
  BYTE byTypeOrStatus = 0;
  std::array<BYTE, 6> abyMac{};
  std::array<char, 16> szUserName{};
  std::array<char, 16> szPassword{};
  std::array<BYTE, 4> abyIP{};
  std::array<BYTE, 4> abyNetMask{};
  std::array<BYTE, 4> abyGateway{};
  std::array<BYTE, 4> abyDNS{};
  WORD wPort = 0;
  WORD wReserved = 0;
};

// The device list text of a search reply's type code; a code outside the table reads
// "Video Server".
std::string_view SearchDeviceTypeNames(BYTE code);

namespace tavix::net {

inline constexpr std::size_t kDiscoveryPacketSize = 76;
using DiscoveryBytes = std::array<BYTE, kDiscoveryPacketSize>;

inline constexpr WORD kDiscoverySearchPort = 3333;

DiscoveryBytes EncodeDiscoveryPacket(const DiscoveryPacket& packet);

// Reads a datagram of any length: the fields a short datagram does not reach stay 0,
// bytes beyond the 76 are ignored.
DiscoveryPacket DecodeDiscoveryPacket(std::span<const BYTE> datagram);

// The device's values as the request of a network change or a reset carries them.
struct DiscoveryTarget {
  std::string mac;  // "00:0e:53:1a:2b:3c"
  std::string address;
  std::string netMask;
  std::string gateway;
  std::string dns;
  WORD webPort = 0;
};

// "QN_SEARCH", command 1, the PC's own address (dotted text) and port 3333.
DiscoveryPacket BuildDiscoverySearch(std::string_view localAddress);
// "QN_SET_IP" with command 2 or "QN_RESET" with command 3 (`command` picks), the
// target's MAC and values, and the account; names and passwords are cut to 15
// characters so each field keeps its terminator.
DiscoveryPacket BuildDiscoveryChange(BYTE command, const DiscoveryTarget& target, std::string_view user,
                                     std::string_view password);

// "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x" and "%d.%d.%d.%d".
std::string DiscoveryMacText(const std::array<BYTE, 6>& mac);
std::string DiscoveryAddressText(const std::array<BYTE, 4>& address);
// Text back to bytes: the MAC without its ":" as hexadecimal pairs, the address split
// at "." with each part in decimal.
std::array<BYTE, 6> DiscoveryMacBytes(std::string_view text);
std::array<BYTE, 4> DiscoveryAddressBytes(std::string_view text);
// True when the bytes would carry the text as typed: four decimal numbers 0-255 of one
// to three digits, joined by ".".
bool IsDiscoveryAddressText(std::string_view text);

// The code a search reply's type code is kept as: 50 for a code outside the table.
BYTE SearchDeviceTypeCode(BYTE code);

// The codes whose network settings the search dialog may change or reset.
bool DiscoveryTypeAllowsChange(BYTE code);

}  // namespace tavix::net
