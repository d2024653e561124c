#pragma once

#include <cstdint>
#include <string>

namespace tavix::net {

// A host name the resolver found, and the address it led to where no device can be reached (host
// byte order).
struct UnreachableName {
  std::string name;
  std::uint32_t address = 0;
};

}  // namespace tavix::net
