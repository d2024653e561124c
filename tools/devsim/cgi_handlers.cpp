/*
 * Dispatches the device's CGI requests. handle accepts only GET and lets "/Login.cgi" through
 * without a session. For any other path it finds the handler in a table of member-function
 * pointers and resolves the session from the "Cookie" parameter first, answering 401 without one
 * and 404 for an unlisted path. The handlers read and change the shared session table and section
 * store. Storing the "SECURE" section also replaces the accounts that logins are checked against,
 * and a reboot ends every session.
 */
#include "cgi_handlers.h"

#include "device_replies.h"

namespace tavix::devsim {
namespace {

using SessionHandler = Reply (CgiHandlers::*)(const HttpRequest&, const Session&);

// Pairs a request path with the member handler it calls; handle scans the table in order and takes
// the first exact match.
struct Route {
  std::string_view path;
  SessionHandler handler;
};

// Every path but the login needs a valid session.
constexpr Route kRoutes[] = {
    {"/Getdeviceinfo.cgi", &CgiHandlers::deviceInfo}, {"/GetSysCfg.cgi", &CgiHandlers::getSysCfg},
    {"/SetSysCfg.cgi", &CgiHandlers::setSysCfg},      {"/RS485Cmd.cgi", &CgiHandlers::rs485Cmd},
    {"/SetChannel.cgi", &CgiHandlers::setChannel},    {"/Reboot.cgi", &CgiHandlers::reboot},
    {"/PTZReset.cgi", &CgiHandlers::ptzReset},
    {"/SetRetr.cgi", &CgiHandlers::setRetr},
    {"/GetColor.cgi", &CgiHandlers::getColor},
    {"/SetColor.cgi", &CgiHandlers::setColor},
    {"/OV9653Zoom.cgi", &CgiHandlers::ov9653Zoom},
    {"/OV9653Rotate.cgi", &CgiHandlers::ov9653Rotate},
    {"/Setresolution.cgi", &CgiHandlers::setResolution},
    {"/Setquality.cgi", &CgiHandlers::setQuality},
    {"/SyncTime.cgi", &CgiHandlers::syncTime},
    {"/Getlog.cgi", &CgiHandlers::getLog},
    {"/ClearLog.cgi", &CgiHandlers::clearLog},
};

Reply cgiStatus(int code) {
  Reply r;
  r.status = code;
  return r;
}

// A missing, unparsable or out-of-range value gives nullopt; the lower bound is -2147483647, so
// the smallest int is refused as well.
std::optional<int> intParam(const HttpRequest& request, std::string_view name) {
  auto text = request.param(name);
  if (!text) return std::nullopt;
  auto value = parseNumber(*text);
  if (!value || *value < -2147483647L || *value > 2147483647L) return std::nullopt;
  return static_cast<int>(*value);
}

// The accounts a "SECURE" image holds: each of the five slots with a user name.
std::vector<Account> accountsOf(const std::string& secure) {
  // Reads the 16-byte field at offset, cut at its first NUL; a field that runs past the image's
  // end reads as empty.
  auto text = [&](std::size_t offset) {
    if (offset + 16 > secure.size()) return std::string();
    const std::string field = secure.substr(offset, 16);
    return field.substr(0, field.find('\0'));
  };
  std::vector<Account> accounts;
  // Slot i has its name at 8 + 16i, a second text field at 88 + 16i and a level byte at 168 + i;
  // slot 2, for example, uses bytes 40-55, 120-135 and 170. The loop stops at the first slot whose
  // level byte lies past the image, and slots with an empty name are dropped.
  for (std::size_t i = 0; i < 5 && 168 + i < secure.size(); ++i) {
    Account account{text(8 + 16 * i), text(88 + 16 * i), static_cast<unsigned char>(secure[168 + i])};
    if (!account.name.empty()) accounts.push_back(std::move(account));
  }
  return accounts;
}

}  // namespace

CgiHandlers::CgiHandlers(const Options& options, SessionTable& sessions, SectionStore& sections)
    : options_(options), sessions_(sessions), sections_(sections), log_(options.log) {}

std::optional<Session> CgiHandlers::sessionOf(const HttpRequest& request) const {
  auto cookie = request.param("Cookie");
  if (!cookie || cookie->empty()) return std::nullopt;
  return sessions_.find(*cookie);
}

Reply CgiHandlers::handle(const HttpRequest& request, const std::string& peer) {
  if (request.method != "GET") return cgiStatus(405);
  if (request.path == "/Login.cgi") return login(request, peer);
  for (const auto& route : kRoutes) {
    if (route.path != request.path) continue;
    // The session is looked up only after the path matches, so an unlisted path answers 404 even
    // without a cookie.
    auto session = sessionOf(request);
    if (!session) return cgiStatus(401);
    return (this->*route.handler)(request, *session);
  }
  return cgiStatus(404);
}

Reply CgiHandlers::login(const HttpRequest& request, const std::string& peer) {
  Session session;
  // A missing user name or password is passed on as an empty string; too many users answers status
  // 202 with no body.
  switch (sessions_.login(request.param("Username").value_or(""), request.param("Password").value_or(""), peer,
                          session)) {
    case LoginOutcome::BadCredentials:
      return cgiStatus(401);
    case LoginOutcome::TooManyUsers:
      return cgiStatus(202);
    case LoginOutcome::Ok:
      break;
  }
  Reply reply;
  reply.body = loginReply(options_, session);
  return reply;
}

Reply CgiHandlers::deviceInfo(const HttpRequest& request, const Session& session) {
  auto resolution = intParam(request, "RES");
  auto quality = intParam(request, "QUA");
  auto channel = intParam(request, "CH");
  // NEWHR is rewritten on every call, and anything but "1", its absence included, clears it. RES,
  // QUA and CH change only when they are given and parse.
  bool newHeader = request.param("NEWHR") == "1";
  sessions_.update(session.id, [&](Session& s) {
    if (resolution) s.resolution = *resolution;
    if (quality) s.quality = *quality;
    if (channel) s.channel = *channel;
    s.newHeader = newHeader;
  });
  // Read back after the update so the reply shows the values just stored.
  auto updated = sessions_.find(session.id);
  if (!updated) return cgiStatus(401);  // a reboot ended the session meanwhile
  Reply reply;
  reply.body = deviceInfoReply(options_, *updated);
  return reply;
}

Reply CgiHandlers::getSysCfg(const HttpRequest& request, const Session&) {
  auto option = request.param("Option");
  if (!option) return cgiStatus(400);
  Reply reply;
  reply.binary = true;
  // "ALL" returns every section at once; any other option names one section, and an unknown one
  // answers 400. Both reads get the current session list.
  if (*option == "ALL") {
    reply.body = sections_.all(sessions_.list());
    return reply;
  }
  auto bytes = sections_.get(*option, sessions_.list());
  if (!bytes) return cgiStatus(400);
  reply.body = *bytes;
  return reply;
}

Reply CgiHandlers::setSysCfg(const HttpRequest& request, const Session&) {
  auto option = request.param("Option");
  if (!option) return cgiStatus(400);
  // The section must be stored first; only an accepted SECURE image replaces the session table's
  // accounts.
  if (sections_.set(*option, request.body) != SetResult::Ok) return cgiStatus(400);
  if (*option == "SECURE") sessions_.replaceAccounts(accountsOf(request.body));
  return cgiStatus(200);
}

Reply CgiHandlers::rs485Cmd(const HttpRequest& request, const Session&) {
  // The body is a count byte, that many command bytes, a repeat count and an interval.
  const auto& body = request.body;
  // Example: a count byte of 2 needs a 5-byte body, made of the count, two command bytes, the
  // repeat count and the interval.
  bool wellFormed = !body.empty() && body.size() == static_cast<unsigned char>(body[0]) + 3u;
  // A Control parameter must also be present, but its value is not checked.
  return cgiStatus(wellFormed && request.param("Control") ? 200 : 400);
}

Reply CgiHandlers::setChannel(const HttpRequest& request, const Session& session) {
  auto channel = intParam(request, "CH");
  // Channels 0 up to the model's channel count are accepted, so a 4-channel model takes 0-4.
  if (!channel || *channel < 0 || *channel > options_.model->channels) return cgiStatus(400);
  sessions_.update(session.id, [&](Session& s) { s.channel = *channel; });
  return cgiStatus(200);
}

Reply CgiHandlers::reboot(const HttpRequest&, const Session&) {
  // Every session ends before the reply is built, and the connection is then closed without an
  // answer.
  sessions_.endAll();
  Reply reply;
  reply.closeWithoutReply = true;
  return reply;
}

}  // namespace tavix::devsim
