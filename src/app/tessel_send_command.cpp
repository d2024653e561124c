#include "app/tessel_send_command.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/device_model.h"
#include "net/server_address_rule.h"
#include "settings/trace_log.h"

namespace {

using tavix::net::CgiDevice;
using tavix::net::CgiExchangeNews;

// Each thread's last failure: requests run on many threads at once.
thread_local CgiExchangeNews lastNews;
// The address text the thread's last login was sent to, until that login is settled; none once a
// device's new address taken with its answer has replaced it.
thread_local std::optional<std::string> loginServer;

// The text as trace.log can hold it on one line.
std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (c < ' ' || c > '~') c = '?';
  return shown;
}

void applyPendingAddress(CIniSettings& settings) {
  if (g_fPendingWebPort.exchange(0)) settings.m_wWebPort = g_wPendingWebPort.load();
  if (!g_fPendingServer.exchange(0)) return;
  const std::string server = g_strPendingServer.get();
  // The device's own domain may be a text the system reads as another address than it shows:
  // the client stays with the device it is on rather than follow it there.
  if (!tavix::net::IsServerAddress(server)) {
    WriteTraceLog("device address change not taken: \"" + printable(server) +
                  "\" is neither an address a device can have nor a host name");
    return;
  }
  // The device's new address replaces the name it was logged in by, for the re-login and the save
  // as for every request: a name is looked up again as any address text is.
  settings.m_szServerName.set("");
  settings.m_strServerName.set(server);
  loginServer.reset();
}

}  // namespace

int TesselSendCommand(BYTE command, const char* target, int targetLength, const void* body, DWORD bodyLength,
                      CgiStatusRecord* status, int /*statusSize*/, void* reply, DWORD replyCapacity,
                      DWORD* replyLength, WORD sendTimeout, WORD receiveTimeout, WORD /*flag*/) {
  lastNews = CgiExchangeNews{};
  lastNews.failure = tavix::net::CgiFailure::kNoAddress;
  if (!target || targetLength < 0 || !g_lpApp) return 0;
  CIniSettings& settings = g_lpApp->CSettingINI;
  const CgiDevice device{settings.m_strServerName.get(), settings.m_wWebPort.load(), LocalIpAddress.get()};
  CgiExchangeNews news;
  const std::string_view path(target, static_cast<std::size_t>(targetLength));
  if (command == tavix::net::kCgiLogin) loginServer = device.server;
  const int result = tavix::net::SendCgiRequest(device, command, path, body, bodyLength, status, reply, replyCapacity,
                                                replyLength, sendTimeout, receiveTimeout, news);
  // The rest of the login connects by the address found; the name is kept only once the login is
  // accepted (SettleLoginAddress).
  if (news.lookedUpAddress) settings.m_strServerName.set(*news.lookedUpAddress);
  if (news.answered) applyPendingAddress(settings);
  if (news.failure == tavix::net::CgiFailure::kConnectTimeout) {
    if (tavix::app::MainWindowPort* window = g_lpApp->lp_MainDialog) window->SetStatusText(tavix::app::kConnectTimeoutText);
  }
  lastNews = news;
  return result;
}

namespace tavix::app {

std::string LastSendFailureText() { return tavix::net::CgiFailureText(lastNews); }

bool LastSendFoundNoAddress() { return lastNews.failure == tavix::net::CgiFailure::kNoAddress; }

std::optional<std::uint32_t> LastSendUnreachableAddress() {
  if (!lastNews.unreachable) return std::nullopt;
  return lastNews.unreachable->address;
}

void SettleLoginAddress(CIniSettings& settings, bool accepted) {
  const std::optional<std::string> server = std::exchange(loginServer, std::nullopt);
  if (!server) return;
  const bool name = IsDottedAddress(*server) != 2;
  if (accepted) {
    settings.m_szServerName.set(name ? *server : std::string());
  } else if (name) {
    settings.m_strServerName.set(*server);
  }
}

void ReturnToKeptServerName(CIniSettings& settings) {
  const std::string name = settings.m_szServerName.get();
  if (!name.empty()) settings.m_strServerName.set(name);
}

}  // namespace tavix::app
