/*
 * Reads and sets the picture colour held in the shared device controls. getColor formats the
 * stored contrast, brightness and hue as "CON=..;BRI=..;HUE=..;". setColor stores a new triple
 * only when all three parameters parse within 0-255.
 */
#include <optional>
#include <string>

#include "cgi_handlers.h"
#include "device_controls.h"

namespace tavix::devsim {
namespace {

std::optional<int> colorParam(const HttpRequest& request, std::string_view name) {
  auto text = request.param(name);
  if (!text) return std::nullopt;
  auto value = parseNumber(*text);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

Reply CgiHandlers::getColor(const HttpRequest&, const Session&) {
  const ColorValues c = deviceControls().color();
  Reply reply;
  reply.body = "CON=" + std::to_string(c.contrast) + ";BRI=" + std::to_string(c.brightness) +
               ";HUE=" + std::to_string(c.hue) + ";";
  return reply;
}

// All three values 0-255, or the device refuses the change.
Reply CgiHandlers::setColor(const HttpRequest& request, const Session&) {
  auto contrast = colorParam(request, "CON");
  auto brightness = colorParam(request, "BRI");
  auto hue = colorParam(request, "HUE");
  Reply reply;
  // One missing or out-of-range value refuses the whole change and leaves the stored colour as it
  // was.
  if (!contrast || !brightness || !hue) {
    reply.status = 400;
    return reply;
  }
  deviceControls().setColor({*contrast, *brightness, *hue});
  return reply;
}

}  // namespace tavix::devsim
