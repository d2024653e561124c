#pragma once

#include <cstdint>

#include "net/cgi_query.h"
#include "platform/types.h"

namespace tavix::mainwnd {

// The P20T camera's state as its frame headers report it: zoom mode 0-5 in the low
// nibble, horizontal flip in bit 7, vertical flip in bit 6.
struct CameraState {
  BYTE zoomMode = 0;
  BYTE horizontalFlip = 0;
  BYTE verticalFlip = 0;
  bool operator==(const CameraState&) const = default;
};

CameraState DecodeCameraState(std::uintptr_t wParam);

// "/OV9653Zoom.cgi" with MODE.
CCgiQuery CameraZoomQuery(int mode);

// "/OV9653Rotate.cgi" that toggles one flip: the toggled one first (HR for the
// horizontal button, VR for the vertical), the other as the camera reported it.
CCgiQuery CameraRotateQuery(bool horizontal, const CameraState& state);

}  // namespace tavix::mainwnd
