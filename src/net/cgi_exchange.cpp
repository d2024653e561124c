/*
 * Carries out one HTTP GET to a device over a new TCP connection. The steps are: resolve the
 * address, build the head and optional body, connect, send, read until the header ends, check the
 * status, then copy the body into the caller's buffer. Before each step that can throw, exchange
 * marks news.failure with that step. SendCgiRequest catches the socket and address exceptions and
 * keeps the mark as the reason. One ExchangeDeadline covers the whole exchange and bounds every
 * receive wait, and CgiFailureText turns the recorded reason into log text.
 */
#include "net/cgi_exchange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/blocking_socket.h"
#include "net/cgi_command_table.h"
#include "net/cgi_reply_header.h"
#include "net/device_address.h"
#include "net/device_model.h"
#include "net/exchange_deadline.h"
#include "net/server_address_rule.h"

namespace tavix::net {

namespace {

// The reply header must end within this many bytes.
constexpr std::size_t kStagingSize = 4108;
// At most 30 receives of up to 1460 bytes each are made, so the header read stops after 30 passes
// even if staging still has room.
constexpr int kHeaderReceiveMax = 1460;
constexpr int kHeaderReceives = 30;
// A typed host name is kept with its terminator in 256 characters.
constexpr std::size_t kTypedNameMax = 255;

// The address to connect to, or false when there is none.
bool resolveDevice(const CgiDevice& device, BYTE command, CSocketAddress& address, CgiExchangeNews& news) {
  // An empty name, or one longer than 255 characters, fails as kNoAddress without any connect
  // attempt.
  if (device.server.empty() || device.server.size() > kTypedNameMax) return false;
  address = DeviceSocketAddress(device.server, device.port);
  // Only a login records the address, and only when the server text is not four plain numbers,
  // that is, when a name was looked up.
  if (command == kCgiLogin && IsDottedAddress(device.server) != 2) news.lookedUpAddress = address.DottedText();
  return true;
}

int exchange(const CgiDevice& device, BYTE command, std::string_view target, const void* body, DWORD bodyLength,
             CgiStatusRecord* status, BYTE* reply, DWORD replyCapacity, DWORD* replyLength, WORD sendTimeout,
             WORD receiveTimeout, CgiExchangeNews& news) {
  const ExchangeDeadline deadline(sendTimeout, receiveTimeout);
  CBlockingSocket socket;
  socket.Create(SOCK_STREAM);
  CSocketAddress address;
  news.failure = CgiFailure::kNoAddress;
  if (!resolveDevice(device, command, address, news)) return 0;

  // The length goes into the head only when a body pointer is given; a null body with a nonzero
  // length sends neither Content-Length nor any bytes.
  std::string request = BuildCgiRequestHead(target, body ? bodyLength : 0, device.host);
  if (body && bodyLength > 0) request.append(static_cast<const char*>(body), bodyLength);
  // Each mark names the step about to run, so an exception thrown by Connect or writeWithin is
  // reported as that step.
  news.failure = CgiFailure::kConnectFailed;
  socket.Connect(address, sendTimeout);
  news.failure = CgiFailure::kSendFailed;
  writeWithin(socket, request.data(), static_cast<int>(request.size()), sendTimeout, deadline);
  news.failure = CgiFailure::kNone;
  // A reboot counts as done once the request is sent, with no reply read.
  if (command == kCgiReboot) return 1;

  std::vector<char> staging(kStagingSize, 0);
  std::size_t held = 0;
  std::size_t headerEnd = 0;
  for (int pass = 0; pass < kHeaderReceives && headerEnd == 0; ++pass) {
    // One byte stays free so the staging text stays terminated.
    const std::size_t room = kStagingSize - 1 - held;
    if (room == 0) break;
    const int got = socket.Receive(staging.data() + held, static_cast<int>(std::min<std::size_t>(room, kHeaderReceiveMax)),
                                   deadline.forWait(receiveTimeout));
    if (got < 0) break;
    held += static_cast<std::size_t>(got);
    // The whole held text is searched again on each pass, so a "\r\n\r\n" split across two
    // receives is still found.
    headerEnd = FindCgiHeaderEnd(std::string_view(staging.data(), held));
  }
  if (headerEnd == 0) {
    news.failure = CgiFailure::kNoAnswer;
    return 0;
  }

  const CgiReplyHeader header = ParseCgiReplyHeader(std::string_view(staging.data(), headerEnd));
  // This also covers status 0, which comes from a status line that could not be read.
  if (header.status != 200) {
    if (status) status->status = static_cast<DWORD>(header.status);
    news.failure = CgiFailure::kStatus;
    news.status = static_cast<DWORD>(header.status);
    return 0;
  }
  news.answered = true;
  if (replyLength) *replyLength = 0;
  // A reply without Content-Length, or a caller without a buffer, succeeds with zero bytes stored.
  if (header.contentLength == 0 || !reply || replyCapacity == 0) return 1;

  // The body is wanted up to the smaller of its length and the caller's capacity.
  const DWORD wanted = std::min(header.contentLength, replyCapacity);
  // Body bytes that arrived with the header are used first. Example: Content-Length 5000, capacity
  // 4096 and 1000 bytes past the header give wanted 4096 and stored 1000, leaving 3096 bytes to
  // receive.
  DWORD stored = static_cast<DWORD>(std::min<std::size_t>(held - headerEnd, wanted));
  std::memcpy(reply, staging.data() + headerEnd, stored);
  if (replyLength) *replyLength = stored;
  while (stored < wanted) {
    const DWORD missing = wanted - stored;
    // Receive takes an int length, so each request is capped at 0x7FFFFFFF bytes.
    const int got = socket.Receive(reply + stored, static_cast<int>(std::min<DWORD>(missing, 0x7FFFFFFF)),
                                   deadline.forWait(receiveTimeout));
    if (got < 0) {
      // replyLength already holds the bytes received so far.
      news.failure = CgiFailure::kBodyCut;
      return 0;
    }
    stored += static_cast<DWORD>(got);
    if (replyLength) *replyLength = stored;
  }
  return 1;
}

std::string unreachableText(const UnreachableName& found) {
  return found.name + " leads to " + PlainAddressText(found.address) + ", an address no device can be reached at";
}

}  // namespace

std::string BuildCgiRequestHead(std::string_view target, DWORD bodyLength, std::string_view hostAddress) {
  std::string head;
  // Reserves room for the fixed header text plus the target, so the appends below need no regrowth
  // in the usual case.
  head.reserve(320 + target.size());
  head.append("GET ").append(target).append(" HTTP/1.1\r\nAccept: */* \r\nAccept-Language: zh-tw\r\n");
  if (bodyLength > 0) head.append("Content-Length: ").append(std::to_string(bodyLength)).append("\r\n");
  head.append(
      "Accept-Encoding: gzip, deflate\r\n"
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n");
  head.append("Host: ").append(hostAddress).append("\r\nConnection: Keep-Alive\r\n\r\n");
  return head;
}

int SendCgiRequest(const CgiDevice& device, BYTE command, std::string_view target, const void* body,
                   DWORD bodyLength, CgiStatusRecord* status, void* reply, DWORD replyCapacity, DWORD* replyLength,
                   WORD sendTimeout, WORD receiveTimeout, CgiExchangeNews& news) {
  try {
    return exchange(device, command, target, body, bodyLength, status, static_cast<BYTE*>(reply), replyCapacity,
                    replyLength, sendTimeout, receiveTimeout, news);
  } catch (const UnreachableAddressError& e) {
    news.failure = CgiFailure::kUnreachableAddress;
    news.unreachable = e.Found();
    return 0;
  } catch (const CBlockingSocketException& e) {
    // The step that failed was noted before it began; a connect tells a time-out apart.
    if (e.Operation() == "Connect timeout") news.failure = CgiFailure::kConnectTimeout;
    if (e.Operation() == "GetHostByName") news.failure = CgiFailure::kNoAddress;
    // An exception thrown while no step was marked, such as socket creation running before the
    // first mark on a fresh news object, is reported as a failed connect.
    if (news.failure == CgiFailure::kNone) news.failure = CgiFailure::kConnectFailed;
    return 0;
  }
}

std::string CgiFailureText(const CgiExchangeNews& news) {
  switch (news.failure) {
    case CgiFailure::kNone: return "empty reply";
    case CgiFailure::kNoAddress: return "no device address";
    case CgiFailure::kUnreachableAddress: return unreachableText(news.unreachable.value_or(UnreachableName{}));
    case CgiFailure::kConnectFailed: return "connection refused or failed";
    case CgiFailure::kConnectTimeout: return "connection time-out";
    case CgiFailure::kSendFailed: return "request not sent";
    case CgiFailure::kNoAnswer: return "no answer";
    case CgiFailure::kStatus: return "status " + std::to_string(news.status);
    case CgiFailure::kBodyCut: return "reply cut short";
  }
  // Reached only for a value outside the enumerators.
  return "unknown";
}

}  // namespace tavix::net
