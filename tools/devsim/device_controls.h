#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "model_table.h"
#include "options.h"

namespace tavix::devsim {

// Picture colour as "/GetColor.cgi" reports it and "/SetColor.cgi" changes it.
struct ColorValues {
  int contrast = 128;
  int brightness = 128;
  int hue = 128;
};

// What the operator changed on the device through its CGI programs while it runs: the
// R.E.T.R. switch, the camera's zoom mode and flips, the picture colour. The live stream
// reports the first two in its frame headers.
class DeviceControls {
 public:
  void setRetr(std::uint8_t state);
  void setCameraState(std::uint8_t state);
  std::optional<std::uint8_t> cameraState() const;
  void setColor(const ColorValues& values);
  ColorValues color() const;

  // Applies the changed switches to a frame's events; a P20T always reports its camera.
  void applyTo(StreamEvents& events, Family family) const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::uint8_t> retr_;
  std::optional<std::uint8_t> cameraState_;
  ColorValues color_;
};

// The one device the simulator plays.
DeviceControls& deviceControls();

}  // namespace tavix::devsim
