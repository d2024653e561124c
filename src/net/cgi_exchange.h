#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/unreachable_name.h"
#include "platform/types.h"

// The status of a refused request: the second field receives the HTTP status when it
// is not 200 and is written in no other case.
struct CgiStatusRecord {
  DWORD reserved = 0;
  DWORD status = 0;
};

// Time-outs of the requests, in seconds.
inline constexpr WORD CGI_TIMEOUT_LONG = 20;

namespace tavix::net {

inline constexpr WORD CGI_TIMEOUT_SHORT = 15;
inline constexpr WORD CGI_TIMEOUT_SYSCFG = 45;

// The request text without its body: the GET line and headers, the "Content-Length"
// line only when there is a body, "Host:" with the PC's own address.
std::string BuildCgiRequestHead(std::string_view target, DWORD bodyLength, std::string_view hostAddress);

// Where a request goes: the device's address text (dotted, or a host name to look up)
// and web port, and the PC's own address for "Host:".
struct CgiDevice {
  std::string server;
  WORD port = 80;
  std::string host;
};

// Why a request failed.
enum class CgiFailure {
  kNone,
  kNoAddress,           // no device address, one read as another number, or a name that does not resolve
  kUnreachableAddress,  // a name that leads to an address no device can be reached at
  kConnectFailed,       // refused or failed at once
  kConnectTimeout,      // no connection within the send time-out
  kSendFailed,
  kNoAnswer,  // no complete reply header (time-out, closed, too long)
  kStatus,    // a status other than 200
  kBodyCut,   // the body ended before its Content-Length
};

// What one request learnt that the session keeps: the address a login looked the
// device's host name up to, whether the device answered 200 (which takes over a
// pending address or port), and why it failed. Filled as far as the request got.
struct CgiExchangeNews {
  std::optional<std::string> lookedUpAddress;
  bool answered = false;
  CgiFailure failure = CgiFailure::kNone;
  DWORD status = 0;
  // The name and where it led, with kUnreachableAddress.
  std::optional<UnreachableName> unreachable;
};

// Why the request failed, as a short text for the diagnostic log: the refused request's HTTP status,
// the name that led where no device can be reached and that address.
std::string CgiFailureText(const CgiExchangeNews& news);

// Sends one device request on a new connection and reads the answer. Returns 1 when
// the device answered 200, else 0 (the status then in `status` when given). The reply
// body goes to `reply`, at most `replyCapacity` bytes (a longer body is cut there);
// `replyLength` receives the bytes stored. A body that ends before its Content-Length
// is a failure. Command 0 (login) reports a looked-up host name; command 13 (reboot)
// succeeds once the request is sent. The whole exchange ends within `sendTimeout` +
// `receiveTimeout` seconds; a device still trickling its reply then fails the request
// as a receive time-out does.
int SendCgiRequest(const CgiDevice& device, BYTE command, std::string_view target, const void* body,
                   DWORD bodyLength, CgiStatusRecord* status, void* reply, DWORD replyCapacity, DWORD* replyLength,
                   WORD sendTimeout, WORD receiveTimeout, CgiExchangeNews& news);

// A sender with TesselSendCommand's arguments, for code below the session that sends
// through the session's request path.
using CgiRequestSender = int (*)(BYTE command, const char* target, int targetLength, const void* body,
                                 DWORD bodyLength, CgiStatusRecord* status, int statusSize, void* reply,
                                 DWORD replyCapacity, DWORD* replyLength, WORD sendTimeout, WORD receiveTimeout,
                                 WORD flag);

}  // namespace tavix::net
