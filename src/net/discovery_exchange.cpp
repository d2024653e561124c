/*
 * Runs the UDP exchanges of device discovery: a single request, the search that collects answers
 * until a window or a silence runs out, and the change or reset that waits for one matching reply.
 * The settings live in one process-wide copy behind a mutex, initialised from
 * TAVIX_DISCOVERY_TARGET during static initialisation. Callers pass a copy into each exchange.
 * Each exchange first checks `refused`, then binds ReplySocket before sendRequest sends from a
 * separate socket, then polls against clock deadlines.
 */
#include "net/discovery_exchange.h"

#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "net/blocking_socket.h"
#include "net/server_address_rule.h"
#include "net/socket_wait.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "settings/trace_log.h"

namespace tavix::net {

namespace {

// Passed to SendDatagram as its timeout in seconds.
constexpr int kSendTimeoutSeconds = 5;

// Guards g_settings. Both accessors copy the whole struct while holding it.
std::mutex g_settingsLock;
DiscoverySettings settingsFromEnvironment();
// Set during static initialisation. settingsFromEnvironment is declared above so this initialiser
// can call it before its definition.
DiscoverySettings g_settings = settingsFromEnvironment();

std::optional<WORD> parsePort(std::string_view text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, trailing characters, 0 and anything over 65535. For example, "3332" gives
  // 3332, while "80x" and "70000" give nothing.
  if (error != std::errc{} || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
  return static_cast<WORD>(value);
}

// The socket the answers of one exchange arrive on; it is bound before the request
// goes out, so a fast answer cannot be lost.
class ReplySocket {
 public:
  enum class Open { Ok, SocketFailed, BindFailed };
  enum class Wait { Datagram, Timeout, Failed, Stopped };

  // Socket creation and binding fail separately, so callers can tell SocketFailed from BindFailed.
  // The bind is on every local interface at the reply port.
  Open open(WORD port) {
    try {
      socket_.Create(SOCK_DGRAM);
    } catch (const CBlockingSocketException&) {
      return Open::SocketFailed;
    }
    try {
      socket_.Bind(CSocketAddress("0.0.0.0", port));
    } catch (const CBlockingSocketException&) {
      return Open::BindFailed;
    }
    return Open::Ok;
  }

  Wait wait(SocketDeadline deadline) {
    // SocketReady::Error falls through the switch and becomes Wait::Failed.
    switch (tavix::net::waitForSocket(socket_.GetHandle(), POLLIN, deadline)) {
      case SocketReady::Yes:
        return Wait::Datagram;
      case SocketReady::Timeout:
        return Wait::Timeout;
      case SocketReady::Stopped:
        return Wait::Stopped;
      case SocketReady::Error:
        break;
    }
    return Wait::Failed;
  }

  // The datagram waiting on the socket, at most 76 bytes; nothing on a receive error.
  std::optional<std::span<const BYTE>> receive() {
    buffer_.fill(0);
    CSocketAddress from;
    try {
      const int got = socket_.ReceiveDatagram(buffer_.data(), static_cast<int>(buffer_.size()), from, 0);
      // The span points into buffer_ and is valid only until the next receive, which clears and
      // refills it.
      return std::span<const BYTE>(buffer_.data(), static_cast<std::size_t>(got));
    } catch (const CBlockingSocketException&) {
      return std::nullopt;
    }
  }

 private:
  CBlockingSocket socket_;
  DiscoveryBytes buffer_{};
};

DiscoverySettings settingsFromEnvironment() {
  // getenv returns null when the variable is unset, and DiscoverySettingsForTarget treats that as
  // "use the family's defaults".
  return DiscoverySettingsForTarget(std::getenv("TAVIX_DISCOVERY_TARGET"));
}

// False, with trace.log saying why, when the settings were refused: nothing may be sent.
bool mayExchange(const DiscoverySettings& settings, std::string_view what) {
  // An empty `refused` means the settings were accepted or never overridden.
  if (settings.refused.empty()) return true;
  WriteTraceLog(std::string(what) + " not sent: " + settings.refused);
  return false;
}

}  // namespace

DiscoverySettings CurrentDiscoverySettings() {
  std::lock_guard lock(g_settingsLock);
  return g_settings;
}

void SetDiscoverySettings(DiscoverySettings settings) {
  std::lock_guard lock(g_settingsLock);
  g_settings = std::move(settings);
}

std::string_view ApplyDiscoveryTarget(std::string_view text, DiscoverySettings& settings) {
  const auto first = text.find(':');
  if (first == std::string_view::npos) return "no port: ADDRESS:PORT[:REPLYPORT] is taken";
  const std::string address(text.substr(0, first));
  const auto rest = text.substr(first + 1);
  const auto second = rest.find(':');
  const auto port = parsePort(rest.substr(0, second));
  // Without a second colon, the reply port stays whatever the settings already hold.
  const auto replyPort = second == std::string_view::npos ? std::optional<WORD>(settings.replyPort)
                                                          : parsePort(rest.substr(second + 1));
  // Only a simulator on this machine is a sensible target besides the broadcast, and only the four
  // plain numbers say which: another form the system reads ("0x7f.0.0.9") would lead elsewhere.
  const std::optional<std::uint32_t> number = PlainAddressNumber(address);
  // The checks run in this order, so an address fault is reported before any port fault.
  if (!number) return "the address is not four plain numbers";
  if (*number >> 24 != 127) return "the address is not a loopback address (127.x.x.x)";
  if (!port) return "the port is not a number from 1 to 65535";
  if (!replyPort) return "the reply port is not a number from 1 to 65535";
  // The settings change only after every check passes, so a refused text leaves them as they were.
  settings.destination = address;
  settings.destinationPort = *port;
  settings.replyPort = *replyPort;
  return {};
}

DiscoverySettings DiscoverySettingsForTarget(const char* target) {
  DiscoverySettings settings;
  // An unset or empty variable yields the family defaults with `refused` empty.
  if (target == nullptr || *target == '\0') return settings;
  const std::string_view why = ApplyDiscoveryTarget(target, settings);
  if (why.empty()) {
    // A local simulator needs no fixed source port; any free one will do.
    settings.sourcePort = 0;
  } else {
    // A refusal keeps the family defaults but sets `refused`, so mayExchange then blocks every
    // exchange.
    settings.refused = "TAVIX_DISCOVERY_TARGET \"" + std::string(target) + "\" refused: " + std::string(why);
  }
  return settings;
}

namespace {

// Uses a new socket for each send, bound to `localAddress` at sourcePort: 3333 by default, or 0
// for a local simulator. Any socket exception yields false.
bool sendRequest(const DiscoverySettings& settings, std::string_view localAddress, const DiscoveryPacket& packet) {
  const DiscoveryBytes bytes = EncodeDiscoveryPacket(packet);
  try {
    CBlockingSocket socket;
    socket.Create(SOCK_DGRAM);
    socket.SetSockOpt();
    socket.Bind(CSocketAddress(localAddress, settings.sourcePort));
    socket.SendDatagram(bytes.data(), static_cast<int>(bytes.size()),
                        CSocketAddress(settings.destination, settings.destinationPort), kSendTimeoutSeconds);
    socket.Close();
    return true;
  } catch (const CBlockingSocketException&) {
    return false;
  }
}

}  // namespace

int SendDiscoveryRequest(const DiscoverySettings& settings, std::string_view localAddress, DiscoveryPacket packet) {
  // A refused send still returns 1, the same value as success.
  if (!mayExchange(settings, "Device request")) return 1;
  // A send failure is shown to the user but not returned, so the result is always 1.
  if (!sendRequest(settings, localAddress, packet)) tavix::platform::showMessageBox("SendBroadCast is wrong");
  return 1;
}

DiscoverySearchEnd RunDiscoverySearch(const DiscoverySettings& settings, std::string_view localAddress,
                                      const std::function<void(const DiscoveryPacket&)>& onReply) {
  // Nothing sent, nothing can answer: the search ends as one no device answered.
  if (!mayExchange(settings, "Device search")) return DiscoverySearchEnd::Finished;
  ReplySocket replies;
  switch (replies.open(settings.replyPort)) {
    case ReplySocket::Open::Ok:
      break;
    case ReplySocket::Open::BindFailed:
      return DiscoverySearchEnd::BindFailed;
    case ReplySocket::Open::SocketFailed:
      // Nothing can arrive; the search ends as if no device had answered.
      return DiscoverySearchEnd::Finished;
  }
  // The reply socket is already bound, so a failed send still leaves the search listening until
  // the window or silence ends.
  if (!sendRequest(settings, localAddress, BuildDiscoverySearch(localAddress))) {
    tavix::platform::showMessageBox("SendBroadCast is wrong");
  }
  // Window and silence are both measured on the program's clock, from the start and from the
  // last answer.
  const std::uint64_t start = tavix::platform::steadyMs();
  std::uint64_t lastHeard = start;
  while (true) {
    const std::uint64_t now = tavix::platform::steadyMs();
    const std::uint64_t elapsed = now - start, quiet = now - lastHeard;
    // With the defaults of 10000 and 5000 ms, and answers at 1000 and 4000 ms, the silence rule
    // ends the search at 9000 ms.
    if (elapsed >= settings.searchWindowMs || quiet >= settings.searchSilenceMs) return DiscoverySearchEnd::Finished;
    // Both differences are positive after the check above, so the wait covers whichever limit is
    // nearer.
    const auto left = static_cast<std::uint32_t>(
        std::min(settings.searchWindowMs - elapsed, settings.searchSilenceMs - quiet));
    switch (replies.wait(tavix::platform::clockDeadlineAfter(left))) {
      case ReplySocket::Wait::Datagram:
        break;
      case ReplySocket::Wait::Stopped:
        return DiscoverySearchEnd::Stopped;
      case ReplySocket::Wait::Timeout:
        // A timeout goes back to the top, where the elapsed or quiet check ends the search.
        continue;
      case ReplySocket::Wait::Failed:
        // A wait error ends the search as Finished, not as an error.
        return DiscoverySearchEnd::Finished;
    }
    const auto datagram = replies.receive();
    // A receive error also ends the search as Finished.
    if (!datagram) return DiscoverySearchEnd::Finished;
    // Every datagram is passed on whatever its length; fields a short datagram does not reach
    // decode as 0.
    onReply(DecodeDiscoveryPacket(*datagram));
    // lastHeard is taken after onReply returns, so time spent in the callback does not count
    // toward the silence.
    lastHeard = tavix::platform::steadyMs();
  }
}

DiscoveryChangeOutcome RunDiscoveryChange(const DiscoverySettings& settings, std::string_view localAddress,
                                          const DiscoveryPacket& request, std::uint32_t waitMs) {
  // A refused exchange reports SocketFailed, which ReportDiscoveryChange maps to message 4014
  // without hand-over.
  if (!mayExchange(settings, "Device change")) return {DiscoveryChangeResult::SocketFailed};
  ReplySocket replies;
  switch (replies.open(settings.replyPort)) {
    case ReplySocket::Open::Ok:
      break;
    case ReplySocket::Open::SocketFailed:
      return {DiscoveryChangeResult::SocketFailed};
    case ReplySocket::Open::BindFailed:
      return {DiscoveryChangeResult::BindFailed};
  }
  if (!sendRequest(settings, localAddress, request)) tavix::platform::showMessageBox("SendBroadCast is wrong");
  // The deadline is fixed once before the loop, so skipped datagrams do not extend the wait beyond
  // `waitMs`.
  const auto deadline = tavix::platform::clockDeadlineAfter(waitMs);
  while (true) {
    switch (replies.wait(deadline)) {
      case ReplySocket::Wait::Datagram:
        break;
      case ReplySocket::Wait::Timeout:
        return {DiscoveryChangeResult::Timeout};
      case ReplySocket::Wait::Stopped:
        return {DiscoveryChangeResult::Stopped};
      case ReplySocket::Wait::Failed:
        // A wait error is reported as BindFailed.
        return {DiscoveryChangeResult::BindFailed};
    }
    const auto datagram = replies.receive();
    if (!datagram) return {DiscoveryChangeResult::ReceiveError};
    // Datagrams that are not exactly 76 bytes are skipped, not decoded.
    if (datagram->size() != kDiscoveryPacketSize) continue;
    const DiscoveryPacket reply = DecodeDiscoveryPacket(*datagram);
    if (reply.abyMac != request.abyMac) continue;
    // The status is the reply's type/status byte.
    return {DiscoveryChangeResult::Replied, reply.byTypeOrStatus};
  }
}

}  // namespace tavix::net
