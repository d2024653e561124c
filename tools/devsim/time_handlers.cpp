#include <string>
#include <vector>

#include "cgi_handlers.h"

namespace tavix::devsim {
namespace {

// The parameter names after "Cookie", in order.
std::vector<std::string> NamesAfterCookie(const HttpRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.params)
    if (name != "Cookie") names.push_back(name);
  return names;
}

}  // namespace

// "/SyncTime.cgi" takes the user's date and time (Mode 0) or a time server (any other Mode):
// ServerMode, the Server unless the device chooses it, NationID and the zone's offsets.
Reply CgiHandlers::syncTime(const HttpRequest& request, const Session&) {
  const std::vector<std::string> names = NamesAfterCookie(request);
  const std::string mode = request.param("Mode").value_or("");
  std::vector<std::string> want;
  if (mode == "0") {
    want = {"Mode", "Year", "Month", "Day", "Hour", "Minute", "Second"};
  } else {
    want = {"Mode", "ServerMode"};
    if (request.param("ServerMode") == "0") want.push_back("Server");
    want.insert(want.end(), {"NationID", "Hour", "Minute"});
  }
  Reply reply;
  reply.status = names == want && !mode.empty() ? 200 : 400;
  return reply;
}

}  // namespace tavix::devsim
