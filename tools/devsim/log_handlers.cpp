#include "cgi_handlers.h"

namespace tavix::devsim {

// "/Getlog.cgi": STATE=COUNT gives "COUNT=n;", LAST the newest page of records, PRE the one before.
Reply CgiHandlers::getLog(const HttpRequest& request, const Session&) {
  const std::string state = request.param("STATE").value_or("");
  Reply reply;
  if (state == "COUNT") {
    reply.body = log_.countReply();
  } else if (state == "LAST" || state == "PRE") {
    reply.binary = true;
    reply.body = log_.page(state == "LAST", reply.hold);
  } else {
    reply.status = 400;
  }
  return reply;
}

// "/ClearLog.cgi" empties the log.
Reply CgiHandlers::clearLog(const HttpRequest&, const Session&) {
  log_.clear();
  return Reply{};
}

}  // namespace tavix::devsim
