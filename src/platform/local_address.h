#pragma once

#include <string>

namespace tavix::platform {

// The PC's own IPv4 address as dotted text: the first non-loopback IPv4 address of the
// interfaces, else the first address of the host name, else "127.0.0.1". Tests set
// their own with setLocalIpv4.
std::string localIpv4();
void setLocalIpv4(std::string address);

}  // namespace tavix::platform
