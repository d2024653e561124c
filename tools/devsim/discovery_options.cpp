/*
 * Parses the UDP responder's command-line values into DiscoveryOptions. Each function returns
 * false on bad text, and in that case it leaves the options unchanged, because it writes only
 * after every check passes.
 */
#include "discovery_options.h"

#include <sstream>

#include "options.h"

namespace tavix::devsim {
namespace {

std::optional<long> numberIn(const std::string& text, long low, long high) {
  auto value = parseNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

bool isHexMac(const std::string& text) {
  if (text.size() != 12) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool setDiscoveryListen(DiscoveryOptions& options, const std::string& text) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  auto port = numberIn(text.substr(colon + 1), 1, 65535);
  auto address = text.substr(0, colon);
  if (!port || !isLoopbackAddress(address)) return false;
  options.address = address;
  options.port = static_cast<std::uint16_t>(*port);
  return true;
}

bool setDiscoveryReplyPort(DiscoveryOptions& options, const std::string& text) {
  auto port = numberIn(text, 1, 65535);
  if (port) options.replyPort = static_cast<std::uint16_t>(*port);
  return port.has_value();
}

bool addDiscoveryDevice(DiscoveryOptions& options, const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, ',')) parts.push_back(part);
  // Two, four or five comma-separated fields; "MAC,TYPE,ADDRESS,PORT,DELAYMS" sets them all, while
  // three fields are refused.
  if (parts.size() != 2 && parts.size() != 4 && parts.size() != 5) return false;
  DiscoveryDevice device;
  device.mac = parts[0];
  auto type = numberIn(parts[1], 0, 255);
  if (!isHexMac(device.mac) || !type) return false;
  device.type = static_cast<int>(*type);
  if (parts.size() >= 4) {
    // Port 0 is allowed and later becomes the simulator's own HTTP port.
    auto port = numberIn(parts[3], 0, 65535);
    if (!port) return false;
    device.address = parts[2];
    device.webPort = static_cast<int>(*port);
  }
  if (parts.size() == 5) {
    auto delay = numberIn(parts[4], 0, 600000);
    if (!delay) return false;
    device.delayMs = static_cast<int>(*delay);
  }
  options.devices.push_back(device);
  return true;
}

bool setDiscoveryStatus(DiscoveryOptions& options, const std::string& text) {
  // "none" clears the status, so change and reset requests go unanswered.
  if (text == "none") {
    options.status.reset();
    return true;
  }
  auto status = numberIn(text, 0, 255);
  if (status) options.status = static_cast<int>(*status);
  return status.has_value();
}

}  // namespace tavix::devsim
