/*
 * Serves the P20T's camera CGI programs. Each checks the model family and its parameters, then
 * reads the current camera state byte. It rewrites one part of that byte and stores it in the
 * shared device controls. The low four bits hold the zoom mode and bits 7 and 6 the horizontal and
 * vertical flips, so a zoom keeps the flips and a rotate keeps the mode.
 */
#include <optional>

#include "cgi_handlers.h"
#include "device_controls.h"

namespace tavix::devsim {
namespace {

constexpr std::uint8_t kModeMask = 0x0F;
constexpr std::uint8_t kHorizontalFlip = 0x80;
constexpr std::uint8_t kVerticalFlip = 0x40;

// Only the exact texts "0" and "1" count; a missing parameter or any other text gives nullopt,
// which the caller turns into 400.
std::optional<bool> flag(const HttpRequest& request, std::string_view name) {
  auto text = request.param(name);
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

Reply refused() {
  Reply reply;
  reply.status = 400;
  return reply;
}

}  // namespace

std::uint8_t CgiHandlers::currentCameraState() const {
  // A state set through a CGI wins over the command line's camera state, and with neither the byte
  // starts at 0.
  return deviceControls().cameraState().value_or(options_.events.cameraState.value_or(0));
}

// The camera shows the full frame (MODE=0) or one of five quarter windows (1-5).
Reply CgiHandlers::ov9653Zoom(const HttpRequest& request, const Session&) {
  if (options_.model->family != Family::P20T) return refused();
  auto mode = request.param("MODE");
  if (!mode || mode->size() != 1 || (*mode)[0] < '0' || (*mode)[0] > '5') return refused();
  // Example: state 0xC3 with MODE=2 gives (0xC3 & 0xF0) | 2 = 0xC2, keeping both flips.
  const auto state = static_cast<std::uint8_t>((currentCameraState() & ~kModeMask) | ((*mode)[0] - '0'));
  deviceControls().setCameraState(state);
  return Reply{};
}

// Mirrors the picture: HR horizontally, VR vertically, both given each time.
Reply CgiHandlers::ov9653Rotate(const HttpRequest& request, const Session&) {
  if (options_.model->family != Family::P20T) return refused();
  auto horizontal = flag(request, "HR");
  auto vertical = flag(request, "VR");
  if (!horizontal || !vertical) return refused();
  std::uint8_t state = currentCameraState() & kModeMask;
  if (*horizontal) state |= kHorizontalFlip;
  if (*vertical) state |= kVerticalFlip;
  deviceControls().setCameraState(state);
  return Reply{};
}

}  // namespace tavix::devsim
