/*
 * Checks the RES and QUA parameters and stores them in the requesting session. setViewValue does
 * both steps, given a pointer to the Session field to set, so the two handlers differ only in
 * parameter name and field.
 */
#include <optional>

#include "cgi_handlers.h"

namespace tavix::devsim {
namespace {

constexpr long kHighestViewValue = 2;

// RES and QUA both take 0-2; the session's live stream follows from its next frame.
Reply setViewValue(const HttpRequest& request, std::string_view name, SessionTable& sessions, const Session& session,
                   int Session::*field) {
  auto text = request.param(name);
  auto value = text ? parseNumber(*text) : std::nullopt;
  Reply reply;
  // A missing, non-numeric or out-of-range value, e.g. RES=3 or RES=-1, answers 400 and leaves the
  // session unchanged.
  if (!value || *value < 0 || *value > kHighestViewValue) {
    reply.status = 400;
    return reply;
  }
  sessions.update(session.id, [&](Session& s) { s.*field = static_cast<int>(*value); });
  return reply;
}

}  // namespace

Reply CgiHandlers::setResolution(const HttpRequest& request, const Session& session) {
  return setViewValue(request, "RES", sessions_, session, &Session::resolution);
}

Reply CgiHandlers::setQuality(const HttpRequest& request, const Session& session) {
  return setViewValue(request, "QUA", sessions_, session, &Session::quality);
}

}  // namespace tavix::devsim
