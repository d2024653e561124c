/*
 * Decodes the camera state word that the frame headers carry and builds the zoom and flip
 * requests, each with the session cookie when one is set.
 */
#include "mainwnd/camera_state.h"

#include <string>

#include "app/session_globals.h"
#include "mainwnd/window_commands.h"

namespace {

void addCookie(CCgiQuery& query) {
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
}

}  // namespace

namespace tavix::mainwnd {

// Bits 4-5 and everything above bit 7 are dropped; for example 0xC3 gives zoom 3 with both flips
// set.
CameraState DecodeCameraState(std::uintptr_t wParam) {
  return {static_cast<BYTE>(wParam & 0x0F), static_cast<BYTE>((wParam & 0x80) ? 1 : 0),
          static_cast<BYTE>((wParam & 0x40) ? 1 : 0)};
}

CCgiQuery CameraZoomQuery(int mode) {
  CCgiQuery query(kCgiOV9653Zoom);
  addCookie(query);
  query.AddParam("MODE", mode);
  return query;
}

CCgiQuery CameraRotateQuery(bool horizontal, const CameraState& state) {
  CCgiQuery query(kCgiOV9653Rotate);
  addCookie(query);
  if (horizontal) {
    // The flips are 0 or 1, so this sends the opposite of the reported value.
    query.AddParam("HR", state.horizontalFlip ? 0 : 1);
    query.AddParam("VR", state.verticalFlip);
  } else {
    query.AddParam("VR", state.verticalFlip ? 0 : 1);
    query.AddParam("HR", state.horizontalFlip);
  }
  return query;
}

}  // namespace tavix::mainwnd
