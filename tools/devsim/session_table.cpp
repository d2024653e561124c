/*
 * Keeps the configured accounts and the sessions issued by login, all under one mutex so
 * connection threads can share it. A login checks credentials, frees a slot by evicting the same
 * user's oldest session when the table is full, and issues a random 32-character ID. Callers get
 * copies of sessions from find() and list() and change them through update(). endAll() clears the
 * table and bumps the generation that live streams watch.
 */
#include "session_table.h"

#include <algorithm>
#include <random>

namespace tavix::devsim {
namespace {

std::string newSessionId() {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The generator is shared by every table and thread, so drawing IDs is serialized by its own
  // mutex.
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::lock_guard lock(mutex);
  std::string id;
  // Each character takes the low four bits of one draw, giving 32 uppercase hex digits.
  for (int i = 0; i < 32; ++i) id.push_back(kHex[generator() & 15]);
  return id;
}

}  // namespace

SessionTable::SessionTable(std::vector<Account> accounts, int maxUsers)
    : accounts_(std::move(accounts)), maxUsers_(static_cast<std::size_t>(maxUsers)) {}

LoginOutcome SessionTable::login(const std::string& user, const std::string& password, const std::string& peer,
                                 Session& out) {
  std::lock_guard lock(mutex_);
  auto account = std::find_if(accounts_.begin(), accounts_.end(),
                              [&](const Account& a) { return a.name == user && a.password == password; });
  // Credentials are checked before capacity, so a wrong password is reported even when the table
  // is full.
  if (account == accounts_.end()) return LoginOutcome::BadCredentials;
  // With maxUsers 0 no session can ever exist, so every valid login is refused as TooManyUsers.
  if (sessions_.size() >= maxUsers_) {
    // Sessions are kept oldest first, so the first match is that user's oldest session.
    auto own = std::find_if(sessions_.begin(), sessions_.end(), [&](const Session& s) { return s.user == user; });
    if (own == sessions_.end()) return LoginOutcome::TooManyUsers;
    sessions_.erase(own);
  }
  Session session;
  session.id = newSessionId();
  session.user = user;
  session.level = account->level;
  session.peer = peer;
  sessions_.push_back(session);
  // The caller gets a copy; later updates change only the stored session.
  out = session;
  return LoginOutcome::Ok;
}

void SessionTable::replaceAccounts(std::vector<Account> accounts) {
  std::lock_guard lock(mutex_);
  accounts_ = std::move(accounts);
}

std::optional<Session> SessionTable::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (const auto& s : sessions_) {
    if (s.id == id) return s;
  }
  return std::nullopt;
}

void SessionTable::update(const std::string& id, const std::function<void(Session&)>& change) {
  std::lock_guard lock(mutex_);
  for (auto& s : sessions_) {
    // Every session with this ID is changed; an unknown ID changes nothing.
    if (s.id == id) change(s);
  }
}

std::vector<Session> SessionTable::list() const {
  std::lock_guard lock(mutex_);
  return sessions_;
}

void SessionTable::endAll() {
  std::lock_guard lock(mutex_);
  sessions_.clear();
  // Live streams compare the generation to notice that their session is gone.
  ++generation_;
}

}  // namespace tavix::devsim
