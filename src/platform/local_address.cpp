/*
 * Gives the machine's IPv4 address as dotted text. A test's override comes first, then the first
 * non-loopback IPv4 interface address, then the first address the host name resolves to, and
 * finally 127.0.0.1.
 */
#include "platform/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <mutex>

namespace tavix::platform {
namespace {

struct Override {
  std::mutex lock;
  std::string address;
};

Override& overrideState() {
  static Override o;
  return o;
}

std::string dotted(const sockaddr_in* a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
  return text;
}

std::string fromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::string found;
  for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if ((ntohl(a->sin_addr.s_addr) >> 24) == 127) continue;
    found = dotted(a);
  }
  freeifaddrs(list);
  return found;
}

std::string fromHostName() {
  char host[256] = {};
  // One byte is held back and the buffer starts zeroed, so the name stays terminated even if
  // gethostname truncates it.
  if (gethostname(host, sizeof host - 1) != 0) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result) return {};
  std::string found = dotted(reinterpret_cast<const sockaddr_in*>(result->ai_addr));
  freeaddrinfo(result);
  return found;
}

}  // namespace

std::string localIpv4() {
  {
    auto& o = overrideState();
    std::lock_guard guard(o.lock);
    // An empty override means none is set, so setLocalIpv4 with empty text restores the lookup.
    if (!o.address.empty()) return o.address;
  }
  std::string address = fromInterfaces();
  if (address.empty()) address = fromHostName();
  return address.empty() ? "127.0.0.1" : address;
}

void setLocalIpv4(std::string address) {
  auto& o = overrideState();
  std::lock_guard guard(o.lock);
  o.address = std::move(address);
}

}  // namespace tavix::platform
