#pragma once

#include <arpa/inet.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "net/blocking_socket.h"

namespace tavix::test {

// Answers host names from a small table for as long as it lives, so lookups (and failed
// ones) never reach a name server.
class ScopedNameResolver {
 public:
  using Names = std::map<std::string, std::string>;
  explicit ScopedNameResolver(Names names = {}) {
    tavix::net::setNameResolver([names = std::move(names)](const std::string& name) -> std::optional<in_addr> {
      const auto it = names.find(name);
      in_addr address{};
      if (it == names.end() || inet_pton(AF_INET, it->second.c_str(), &address) != 1) return std::nullopt;
      return address;
    });
  }
  ~ScopedNameResolver() { tavix::net::setNameResolver({}); }
  ScopedNameResolver(const ScopedNameResolver&) = delete;
  ScopedNameResolver& operator=(const ScopedNameResolver&) = delete;
};

}  // namespace tavix::test
