/*
 * Picks a device address for a command-line connection, then logs in without the dialog.
 * AutoConnectFromCommandLine writes the options' account into g_lpApp's settings. It takes the
 * address from the arguments or the command line, or from searchDevice's UDP search. It checks
 * that address with IsServerAddress and then calls login. login sends the CGI login through
 * TesselSendCommand, accepts only a reply that carries a session id and an accepted Product-ID,
 * and hands that reply to TakeLoginReply to fill the shared state.
 */
#include "app/auto_connect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string_view>
#include <vector>

#include "app/kernel_object.h"
#include "app/search_datagram.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "app/tessel_send_command.h"
#include "net/blocking_socket.h"
#include "net/cgi_command_table.h"
#include "net/reply_items.h"
#include "net/server_address_rule.h"
#include "platform/clock.h"
#include "platform/message_box.h"

using tavix::app::AutoConnectOptions;
using tavix::app::BuildSearchRequest;
using tavix::app::DeviceSearchTarget;
using tavix::app::kSearchDatagramSize;
using tavix::app::ParseSearchAnswer;
using tavix::app::SearchDatagram;
using tavix::app::SettleLoginAddress;
using tavix::app::TakeLoginReply;
using tavix::net::BuildLoginQuery;
using tavix::net::CGI_TIMEOUT_SHORT;
using tavix::net::FindReplyItem;
using tavix::net::kCgiLogin;
using tavix::net::LoginReplySessionId;

namespace {

constexpr DWORD kLoginReplyBufferSize = 2048;
constexpr int kSendTimeoutSeconds = 5;
// Datagrams of another form are read and dropped; this many at most per search.
constexpr int kMaxDatagrams = 32;
// The value stored in w_LoginResult once a login reply has been accepted.
constexpr WORD kLoggedIn = 30;

// Product-ID values the login accepts; a reply with any other product, or with none, fails the
// login.
constexpr std::string_view kAcceptedProducts[] = {"K41R", "K47R", "K43R", "K45R", "H61N", "H63N", "H65N"};

// Called both before the address is chosen and again after it passes the check, so the login
// always uses the options' account and web port.
void setAccount(CIniSettings& settings, const AutoConnectOptions& options) {
  settings.m_strUserName.set(options.account.userName);
  settings.m_strPassword.set(options.account.password);
  settings.m_wWebPort = options.webPort;
}

enum class SearchResult { kAnswered, kNoAnswer, kSendFailed };

// Sends the search request and takes the first well-formed answer's address.
SearchResult searchDevice(const DeviceSearchTarget& target, std::string& address) {
  // An empty local address falls back to the PC's own address; both sockets bind to it.
  const std::string local = target.localAddress.empty() ? LocalIpAddress.get() : target.localAddress;
  // The reply socket is bound before the request goes out, so a fast answer waits in it.
  CBlockingSocket reply;
  bool replyReady = false;
  // If the reply socket cannot be made, the request is still sent, but the search then ends as
  // kNoAnswer without waiting.
  try {
    reply.Create(SOCK_DGRAM);
    reply.Bind(CSocketAddress(local, target.replyPort));
    replyReady = true;
  } catch (const CBlockingSocketException&) {
    reply.Cleanup();
  }

  try {
    CBlockingSocket sender;
    sender.Create(SOCK_DGRAM);
    sender.SetSockOpt();
    sender.Bind(CSocketAddress(local, target.sendPort));
    const SearchDatagram request = BuildSearchRequest(local);
    if (sender.SendDatagram(request.data(), static_cast<int>(request.size()),
                            CSocketAddress(target.destination, target.destinationPort),
                            kSendTimeoutSeconds) != static_cast<int>(request.size())) {
      // A short send is handled like a socket error: the message box is shown and kSendFailed is
      // returned.
      throw CBlockingSocketException("SendDatagram");
    }
  } catch (const CBlockingSocketException&) {
    tavix::platform::showMessageBox("SendBroadCast is wrong");
    return SearchResult::kSendFailed;
  }
  if (!replyReady) return SearchResult::kNoAnswer;

  // The deadline is set once. Each receive waits for the time left, rounded up to whole seconds:
  // 1500 ms left gives (1500+999)/1000 = 2 s.
  const std::uint64_t deadline = tavix::platform::steadyMs() + target.replyWaitMs;
  for (int i = 0; i < kMaxDatagrams; ++i) {
    const std::uint64_t now = tavix::platform::steadyMs();
    if (now >= deadline) break;
    const int seconds = static_cast<int>((deadline - now + 999) / 1000);
    // One byte more than an answer, so a longer datagram shows as such.
    std::array<BYTE, kSearchDatagramSize + 1> buffer{};
    CSocketAddress from;
    int got = 0;
    try {
      got = reply.ReceiveDatagram(buffer.data(), static_cast<int>(buffer.size()), from, seconds);
    } catch (const CBlockingSocketException&) {
      // Any receive exception ends the search with kNoAnswer.
      break;
    }
    // Only the `got` bytes are parsed; a datagram that does not parse is dropped and the loop
    // reads the next one.
    if (auto answer = ParseSearchAnswer(std::span<const BYTE>(buffer.data(), static_cast<std::size_t>(got)))) {
      address = answer->address;
      return SearchResult::kAnswered;
    }
  }
  return SearchResult::kNoAnswer;
}

bool isAcceptedProduct(std::string_view reply) {
  const auto product = FindReplyItem(reply, "Product-ID=");
  return product &&
         std::find(std::begin(kAcceptedProducts), std::end(kAcceptedProducts), product->value) != std::end(kAcceptedProducts);
}

int login(KernelObject& app) {
  CIniSettings& settings = app.CSettingINI;
  const CCgiQuery query = BuildLoginQuery(settings.m_strUserName.get(), settings.m_strPassword.get());
  std::vector<char> reply(kLoginReplyBufferSize, 0);
  DWORD length = 0;
  CgiStatusRecord status;
  const bool answered = TesselSendCommand(kCgiLogin, query.GetBuffer(), query.GetLength(), nullptr, 0, &status,
                                          sizeof status, reply.data(), kLoginReplyBufferSize, &length,
                                          CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0) == 1;
  // The length is clamped to the buffer, and a command that did not return 1 leaves the text
  // empty.
  const std::string_view text(reply.data(), answered ? std::min<DWORD>(length, kLoginReplyBufferSize) : 0);
  const bool accepted = !text.empty() && !LoginReplySessionId(text).empty() && isAcceptedProduct(text);
  // The settings' address is settled for both an accepted and a rejected login, before the result
  // is known to the caller.
  SettleLoginAddress(settings, accepted);
  if (!accepted) return 0;
  // The reply fills the shared state before the login result is set.
  TakeLoginReply(text, app);
  app.w_LoginResult = kLoggedIn;
  return 1;
}

}  // namespace

int AutoConnectFromCommandLine(const AutoConnectOptions& options) {
  // Without the shared application object nothing is changed and 0 is returned.
  if (g_lpApp == nullptr) return 0;
  CIniSettings& settings = g_lpApp->CSettingINI;
  setAccount(settings, options);

  if (!options.arguments.empty()) {
    settings.m_strServerName.set(options.arguments);
  } else if (!options.commandLine.empty() && std::isdigit(static_cast<unsigned char>(options.commandLine[0]))) {
    settings.m_strServerName.set(options.commandLine);
  } else {
    std::string found;
    switch (searchDevice(options.search, found)) {
      case SearchResult::kSendFailed:
        // A failed send returns 0 at once; the default address is used only when no answer came.
        return 0;
      case SearchResult::kAnswered:
        settings.m_strServerName.set(found);
        break;
      case SearchResult::kNoAnswer:
        settings.m_strServerName.set(options.account.serverName);
        break;
    }
  }

  // An address the system would read as another number than the one given leads to another device.
  if (!tavix::net::IsServerAddress(settings.m_strServerName.get())) return 0;
  // The answer's web port is not kept: the login goes to the configured port.
  setAccount(settings, options);
  // The login reads the account and address from the settings written above.
  return login(*g_lpApp);
}
