/*
 * Converts between a DiscoveryPacket and its 76-byte wire image at fixed offsets, builds the
 * search and change requests, converts MACs and addresses between bytes and text, and looks up
 * device-type codes. Encode and Decode apply the put/get helpers field by field. Two-byte words
 * are least significant byte first.
 */
#include "net/discovery_packet.h"

#include <algorithm>
#include <cstdio>

#include "net/byte_helpers.h"

using tavix::net::DiscoveryBytes;
using tavix::net::kDiscoveryPacketSize;

namespace {

// The fields sit back to back: keyword 16, command 1, type 1, MAC 6, user 16, password 16, four
// addresses of 4 each, port 2 and reserved 2, ending exactly at 76.
constexpr std::size_t kKeywordOffset = 0;
constexpr std::size_t kCommandOffset = 16;
constexpr std::size_t kTypeOffset = 17;
constexpr std::size_t kMacOffset = 18;
constexpr std::size_t kUserOffset = 24;
constexpr std::size_t kPasswordOffset = 40;
constexpr std::size_t kAddressOffset = 56;
constexpr std::size_t kMaskOffset = 60;
constexpr std::size_t kGatewayOffset = 64;
constexpr std::size_t kDnsOffset = 68;
constexpr std::size_t kPortOffset = 72;
constexpr std::size_t kReservedOffset = 74;
constexpr std::size_t kTextField = 16;

struct SearchDeviceType {
  BYTE code;
  std::string_view name;
};

// Code 50 is both a listed type and the code every unlisted type is kept as.
constexpr BYTE kVideoServerCode = 50;
// SearchDeviceTypeNames falls back to the first row's name, so the row for 50 must stay first.
constexpr SearchDeviceType kSearchDeviceTypes[] = {
    {50, "Video Server"},           {83, "4CH MPEG4 DVR"},          {85, "8CH MPEG4 DVR"},
    {87, "16CH MPEG4 DVR"},         {113, "4CH NETWORK DVR"},       {114, "4CH NETWORK DVR"},
    {115, "4CH NETWORK DVR"},       {117, "9CH NETWORK DMR"},       {118, "9CH NETWORK DMR"},
    {119, "16CH NETWORK DMR"},      {128, "4CH NETWORK MPEG2 DVR"}, {132, "4CH NETWORK MPEG2 DVR"},
    {138, "4CH NETWORK MPEG2 DVR"},
};
// Only these four codes let the dialog change or reset a device's network settings.
constexpr BYTE kChangeableTypes[] = {50, 83, 85, 87};

template <std::size_t N>
void put(DiscoveryBytes& out, std::size_t offset, const std::array<BYTE, N>& field) {
  // There is no bounds check, so offset plus N must not exceed 76; every call site here stays
  // within that.
  std::copy(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
}
template <std::size_t N>
void put(DiscoveryBytes& out, std::size_t offset, const std::array<char, N>& field) {
  std::transform(field.begin(), field.end(), out.begin() + static_cast<std::ptrdiff_t>(offset),
                 [](char c) { return static_cast<BYTE>(c); });
}
// Port 3333 (0x0D05) is stored as 0x05 followed by 0x0D.
void putWord(DiscoveryBytes& out, std::size_t offset, WORD value) {
  out[offset] = static_cast<BYTE>(value & 0xFF);
  out[offset + 1] = static_cast<BYTE>(value >> 8);
}

template <std::size_t N>
void get(const DiscoveryBytes& in, std::size_t offset, std::array<BYTE, N>& field) {
  std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(offset), N, field.begin());
}
template <std::size_t N>
void get(const DiscoveryBytes& in, std::size_t offset, std::array<char, N>& field) {
  std::transform(in.begin() + static_cast<std::ptrdiff_t>(offset), in.begin() + static_cast<std::ptrdiff_t>(offset + N),
                 field.begin(), [](BYTE b) { return static_cast<char>(b); });
}
WORD getWord(const DiscoveryBytes& in, std::size_t offset) {
  // Rebuilds the word from the low byte plus the high byte shifted left by 8, the reverse of
  // putWord.
  return static_cast<WORD>(in[offset] | in[offset + 1] << 8);
}

// The field keeps at least one NUL at its end.
void setText(std::array<char, kTextField>& field, std::string_view text) {
  field.fill('\0');
  // At most 15 characters are copied. For example, a 20-character name keeps its first 15, and
  // index 15 stays NUL.
  std::copy_n(text.begin(), std::min(text.size(), kTextField - 1), field.begin());
}

}  // namespace

namespace tavix::net {

DiscoveryBytes EncodeDiscoveryPacket(const DiscoveryPacket& packet) {
  // Starts from zeros, so any field the packet leaves at 0 goes out as zero bytes.
  DiscoveryBytes out{};
  put(out, kKeywordOffset, packet.szKeyword);
  out[kCommandOffset] = packet.byCommand;
  out[kTypeOffset] = packet.byTypeOrStatus;
  put(out, kMacOffset, packet.abyMac);
  put(out, kUserOffset, packet.szUserName);
  put(out, kPasswordOffset, packet.szPassword);
  put(out, kAddressOffset, packet.abyIP);
  put(out, kMaskOffset, packet.abyNetMask);
  put(out, kGatewayOffset, packet.abyGateway);
  put(out, kDnsOffset, packet.abyDNS);
  putWord(out, kPortOffset, packet.wPort);
  putWord(out, kReservedOffset, packet.wReserved);
  return out;
}

DiscoveryPacket DecodeDiscoveryPacket(std::span<const BYTE> datagram) {
  DiscoveryBytes in{};
  // A short datagram is copied into a zeroed image, and anything past byte 76 is dropped.
  std::copy_n(datagram.begin(), std::min(datagram.size(), kDiscoveryPacketSize), in.begin());
  DiscoveryPacket packet;
  get(in, kKeywordOffset, packet.szKeyword);
  packet.byCommand = in[kCommandOffset];
  packet.byTypeOrStatus = in[kTypeOffset];
  get(in, kMacOffset, packet.abyMac);
  get(in, kUserOffset, packet.szUserName);
  get(in, kPasswordOffset, packet.szPassword);
  get(in, kAddressOffset, packet.abyIP);
  get(in, kMaskOffset, packet.abyNetMask);
  get(in, kGatewayOffset, packet.abyGateway);
  get(in, kDnsOffset, packet.abyDNS);
  packet.wPort = getWord(in, kPortOffset);
  packet.wReserved = getWord(in, kReservedOffset);
  return packet;
}

DiscoveryPacket BuildDiscoverySearch(std::string_view localAddress) {
  DiscoveryPacket packet;
  // Every field not set here, including the MAC and account, stays zero.
  setText(packet.szKeyword, "QN_SEARCH");
  packet.byCommand = DISC_CMD_SEARCH;
  packet.abyIP = DiscoveryAddressBytes(localAddress);
  packet.wPort = kDiscoverySearchPort;
  return packet;
}

DiscoveryPacket BuildDiscoveryChange(BYTE command, const DiscoveryTarget& target, std::string_view user,
                                     std::string_view password) {
  DiscoveryPacket packet;
  // Any command other than DISC_CMD_RESET builds a set-IP request.
  setText(packet.szKeyword, command == DISC_CMD_RESET ? "QN_RESET" : "QN_SET_IP");
  packet.byCommand = command == DISC_CMD_RESET ? DISC_CMD_RESET : DISC_CMD_SET_IP;
  packet.abyMac = DiscoveryMacBytes(target.mac);
  setText(packet.szUserName, user);
  setText(packet.szPassword, password);
  packet.abyIP = DiscoveryAddressBytes(target.address);
  packet.abyNetMask = DiscoveryAddressBytes(target.netMask);
  packet.abyGateway = DiscoveryAddressBytes(target.gateway);
  packet.abyDNS = DiscoveryAddressBytes(target.dns);
  packet.wPort = target.webPort;
  return packet;
}

bool IsDiscoveryAddressText(std::string_view text) {
  int parts = 0;
  std::size_t at = 0;
  for (;;) {
    std::size_t digits = 0;
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + (text[at++] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    if (++parts == 4) return at == text.size();
    if (at >= text.size() || text[at] != '.') return false;
    ++at;
  }
}

std::string DiscoveryMacText(const std::array<BYTE, 6>& mac) {
  char text[20];
  // Two lowercase hex digits per byte, giving 17 characters plus NUL in the 20-byte buffer.
  std::snprintf(text, sizeof text, "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

std::string DiscoveryAddressText(const std::array<BYTE, 4>& address) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return text;
}

std::array<BYTE, 6> DiscoveryMacBytes(std::string_view text) {
  std::array<BYTE, 6> mac{};
  HexStringToBytes(std::string(text), mac, ':');
  return mac;
}

std::array<BYTE, 4> DiscoveryAddressBytes(std::string_view text) {
  std::array<BYTE, 4> address{};
  SplitStringToBytes(std::string(text), address, ".");
  return address;
}

BYTE SearchDeviceTypeCode(BYTE code) {
  for (const auto& row : kSearchDeviceTypes) {
    // A listed code is returned unchanged.
    if (row.code == code) return code;
  }
  return kVideoServerCode;
}

bool DiscoveryTypeAllowsChange(BYTE code) {
  return std::find(std::begin(kChangeableTypes), std::end(kChangeableTypes), code) != std::end(kChangeableTypes);
}

}  // namespace tavix::net

std::string_view SearchDeviceTypeNames(BYTE code) {
  for (const auto& row : kSearchDeviceTypes) {
    if (row.code == code) return row.name;
  }
  // An unlisted code reads as the first row's name.
  return kSearchDeviceTypes[0].name;
}
