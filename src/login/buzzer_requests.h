#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "net/cgi_query.h"
#include "platform/types.h"

namespace tavix::login {

// The buzzer panel's state and the "/SetBuzzer.cgi" requests its two buttons send.
class BuzzerRequests {
 public:
  enum State : BYTE { kSilent = 0, kLong = 1, kShort = 2 };

  // Sends one request; the results are not examined.
  using Sender = std::function<void(const CCgiQuery& query)>;

  explicit BuzzerRequests(Sender sender = SendBuzzerQuery) : sender_(std::move(sender)) {}

  // LONG BUZZER: a sounding buzzer is stopped first ("time" before "Cookie").
  void OnLongBuzzer();
  // SHORT BUZZER: its stop request puts "Cookie" before "time".
  void OnShortBuzzer();

  BYTE state() const { return state_; }
  // The steady-clock time of the last buzzer command.
  std::uint64_t lastCommandMs() const { return lastCommandMs_; }

  // The real sender: one request with 15 s time-outs, no body, no reply kept.
  static void SendBuzzerQuery(const CCgiQuery& query);

 private:
  void send(std::initializer_list<const char*> order, const char* time);

  Sender sender_;
  BYTE state_ = kSilent;
  std::uint64_t lastCommandMs_ = 0;
};

}  // namespace tavix::login
