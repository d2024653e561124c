#include "cgi_handlers.h"
#include "device_controls.h"

namespace tavix::devsim {

// The PTZ cameras on the bus, counted again: the same list the device information gives.
Reply CgiHandlers::ptzReset(const HttpRequest&, const Session&) {
  Reply reply;
  reply.body = "SLAVENUM=" + std::to_string(options_.slaves.size()) + ";";
  for (const auto& s : options_.slaves) {
    reply.body += "SID=" + std::to_string(s.id) + ";STYPE=" + std::to_string(s.type) +
                  ";SPROTOCOL=" + std::to_string(s.protocol) + ";";
  }
  return reply;
}

// Alarm-triggered recording on (SET=1) or off (SET=0); the stream reports the switch.
Reply CgiHandlers::setRetr(const HttpRequest& request, const Session&) {
  auto set = request.param("SET");
  Reply reply;
  if (set != "0" && set != "1") {
    reply.status = 400;
    return reply;
  }
  deviceControls().setRetr(*set == "1" ? 1 : 0);
  return reply;
}

}  // namespace tavix::devsim
