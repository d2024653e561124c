#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/blocking_socket.h"

namespace tavix::test {

// Answers host names from a small table for as long as it lives, so lookups (and failed
// ones) never reach a name server. Its names stay the tests' after it ends: a thread that
// outlived it and looks one up is refused and fails the test, rather than asking a name
// server. Other names, with no resolver alive, go to the system's lookup as before.
class ScopedNameResolver {
 public:
  using Names = std::map<std::string, std::string>;
  // A name's answers in lookup order, the last one staying: a device that moves to another
  // address between two lookups of its name.
  using Moves = std::map<std::string, std::vector<std::string>>;

  explicit ScopedNameResolver(const Names& names = {}) : ScopedNameResolver(movesOf(names)) {}
  explicit ScopedNameResolver(Moves moves) : moves_(std::move(moves)) {
    Registry& registry = registryOf();
    std::lock_guard guard(registry.lock);
    registry.alive.push_back(this);
    tavix::net::setNameResolver(&lookUp);
  }
  ~ScopedNameResolver() {
    Registry& registry = registryOf();
    std::lock_guard guard(registry.lock);
    std::erase(registry.alive, this);
    for (const auto& entry : moves_) registry.ended.insert(entry.first);
  }
  ScopedNameResolver(const ScopedNameResolver&) = delete;
  ScopedNameResolver& operator=(const ScopedNameResolver&) = delete;

 private:
  // The resolvers alive (the newest answers) and the names of those that have ended, for the
  // whole process: lookups come from the program's threads.
  struct Registry {
    std::mutex lock;
    std::vector<ScopedNameResolver*> alive;
    std::set<std::string> ended;
  };

  static Registry& registryOf() {
    static Registry registry;
    return registry;
  }

  static std::optional<in_addr> lookUp(const std::string& name) {
    Registry& registry = registryOf();
    bool ended = false;
    {
      std::lock_guard guard(registry.lock);
      if (!registry.alive.empty()) return registry.alive.back()->answer(name);
      ended = registry.ended.contains(name);
    }
    if (!ended) return tavix::net::systemNameLookup(name);
    ADD_FAILURE() << "\"" << name << "\" was looked up after the resolver of its test had ended: "
                  << "a thread that may look it up outlived the resolver";
    return std::nullopt;
  }

  std::optional<in_addr> answer(const std::string& name) {
    const auto it = moves_.find(name);
    if (it == moves_.end() || it->second.empty()) return std::nullopt;
    std::size_t& looked = lookups_[name];
    const std::string& text = it->second[std::min(looked, it->second.size() - 1)];
    ++looked;
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    return address;
  }

  static Moves movesOf(const Names& names) {
    Moves moves;
    for (const auto& [name, address] : names) moves[name] = {address};
    return moves;
  }

  const Moves moves_;
  std::map<std::string, std::size_t> lookups_;
};

}  // namespace tavix::test
