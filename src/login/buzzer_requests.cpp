/*
 * Builds and sends the SetBuzzer CGI requests for the panel and tracks the last buzzer command.
 * Each press sends a stop first when the state is not silent, then sends the new command, then
 * records the state and the steady-clock time.
 */
#include "login/buzzer_requests.h"

#include <string_view>

#include "app/session_globals.h"
#include "app/tessel_send_command.h"
#include "platform/clock.h"

using tavix::net::CGI_TIMEOUT_SHORT;

namespace {

constexpr BYTE kCgiSetBuzzer = 38;
constexpr const char* kTime = "time";
constexpr const char* kCookie = "Cookie";

}  // namespace

namespace tavix::login {

// The order list decides which parameters appear and in what order. Cookie is skipped when there
// is no session id, so {kTime, kCookie} with an empty id yields only time.
void BuzzerRequests::send(std::initializer_list<const char*> order, const char* time) {
  CCgiQuery query(kCgiSetBuzzer);
  const std::string id = g_szSessionID.get();
  for (const char* name : order) {
    if (std::string_view(name) == kTime) {
      query.AddParam(kTime, time);
    } else if (!id.empty()) {
      query.AddParam(kCookie, id);
    }
  }
  sender_(query);
}

void BuzzerRequests::OnLongBuzzer() {
  // The state is set to silent before the stop goes out, and is replaced right after by the new
  // command's state.
  if (state_ != kSilent) {
    state_ = kSilent;
    send({kTime, kCookie}, "stop");
  }
  send({kTime, kCookie}, "long");
  state_ = kLong;
  lastCommandMs_ = tavix::platform::steadyMs();
}

void BuzzerRequests::OnShortBuzzer() {
  if (state_ != kSilent) {
    state_ = kSilent;
    send({kCookie, kTime}, "stop");
  }
  send({kTime, kCookie}, "short");
  state_ = kShort;
  lastCommandMs_ = tavix::platform::steadyMs();
}

void BuzzerRequests::SendBuzzerQuery(const CCgiQuery& query) {
  TesselSendCommand(kCgiSetBuzzer, query.GetBuffer(), query.GetLength(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                    CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
}

}  // namespace tavix::login
