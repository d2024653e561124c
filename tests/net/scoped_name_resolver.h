#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/blocking_socket.h"

namespace tavix::test {

// Answers host names from a small table for as long as it lives, so lookups (and failed
// ones) never reach a name server.
class ScopedNameResolver {
 public:
  using Names = std::map<std::string, std::string>;
  // A name's answers in lookup order, the last one staying: a device that moves to another
  // address between two lookups of its name.
  using Moves = std::map<std::string, std::vector<std::string>>;

  explicit ScopedNameResolver(const Names& names = {}) : ScopedNameResolver(movesOf(names)) {}
  explicit ScopedNameResolver(Moves moves) {
    auto table = std::make_shared<Table>();
    table->moves = std::move(moves);
    tavix::net::setNameResolver([table](const std::string& name) -> std::optional<in_addr> {
      std::lock_guard guard(table->lock);
      const auto it = table->moves.find(name);
      if (it == table->moves.end() || it->second.empty()) return std::nullopt;
      std::size_t& looked = table->lookups[name];
      const std::string& answer = it->second[std::min(looked, it->second.size() - 1)];
      ++looked;
      in_addr address{};
      if (inet_pton(AF_INET, answer.c_str(), &address) != 1) return std::nullopt;
      return address;
    });
  }
  ~ScopedNameResolver() { tavix::net::setNameResolver({}); }
  ScopedNameResolver(const ScopedNameResolver&) = delete;
  ScopedNameResolver& operator=(const ScopedNameResolver&) = delete;

 private:
  // Lookups come from the program's threads.
  struct Table {
    std::mutex lock;
    Moves moves;
    std::map<std::string, std::size_t> lookups;
  };

  static Moves movesOf(const Names& names) {
    Moves moves;
    for (const auto& [name, address] : names) moves[name] = {address};
    return moves;
  }
};

}  // namespace tavix::test
