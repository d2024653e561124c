/*
 * Keeps the runtime switches behind one mutex so CGI handlers and the stream can share them across
 * threads. applyTo copies whatever was set into a frame's events.
 */
#include "device_controls.h"

namespace tavix::devsim {

void DeviceControls::setRetr(std::uint8_t state) {
  std::lock_guard lock(mutex_);
  retr_ = state;
}

void DeviceControls::setCameraState(std::uint8_t state) {
  std::lock_guard lock(mutex_);
  cameraState_ = state;
}

std::optional<std::uint8_t> DeviceControls::cameraState() const {
  std::lock_guard lock(mutex_);
  return cameraState_;
}

void DeviceControls::setColor(const ColorValues& values) {
  std::lock_guard lock(mutex_);
  color_ = values;
}

ColorValues DeviceControls::color() const {
  std::lock_guard lock(mutex_);
  return color_;
}

void DeviceControls::applyTo(StreamEvents& events, Family family) const {
  std::lock_guard lock(mutex_);
  // Only a value set through a CGI replaces the configured one; an unset retr_ leaves the events
  // as they are.
  if (retr_) events.retrState = retr_;
  if (family != Family::P20T) return;
  if (cameraState_) events.cameraState = cameraState_;
  // A P20T with no camera state from either source reports 0.
  if (!events.cameraState) events.cameraState = 0;
}

DeviceControls& deviceControls() {
  // A function-local static, created once on first use with thread-safe initialisation, so every
  // caller shares the same instance.
  static DeviceControls controls;
  return controls;
}

}  // namespace tavix::devsim
