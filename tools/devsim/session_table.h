#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace tavix::devsim {

struct Session {
  std::string id;
  std::string user;
  int level = 0;
  std::string peer;        // dotted address of the client
  bool newHeader = false;  // the device-information request asked for NEWHR=1
  int resolution = 0;      // RES of the device-information request
  int quality = 0;         // QUA of the device-information request
  int channel = 0;         // CH of the device-information or channel request
};

enum class LoginOutcome { Ok, BadCredentials, TooManyUsers };

// Accounts and the sessions issued to them. A second login of the same user replaces
// that user's oldest session when the table is full; a login of another user then is
// refused as too many users.
class SessionTable {
 public:
  SessionTable(std::vector<Account> accounts, int maxUsers);

  LoginOutcome login(const std::string& user, const std::string& password, const std::string& peer, Session& out);
  std::optional<Session> find(const std::string& id) const;
  void update(const std::string& id, const std::function<void(Session&)>& change);
  std::vector<Session> list() const;
  // A "SECURE" set: later logins follow the accounts it holds; open sessions stay.
  void replaceAccounts(std::vector<Account> accounts);

  // A reboot ends every session; live streams stop when the generation changes.
  void endAll();
  std::uint64_t generation() const { return generation_.load(); }

 private:
  std::vector<Account> accounts_;
  std::size_t maxUsers_;
  mutable std::mutex mutex_;
  std::vector<Session> sessions_;  // oldest first
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace tavix::devsim
