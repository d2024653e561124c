#pragma once

#include <array>
#include <string>

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

inline constexpr int kCameraChannels = 16;

// One channel of the DVR page: its title bytes (at most 6, no terminator), picture values, covert
// and record switches as the device stores them.
struct CameraRow {
  std::string title;
  BYTE brightness = 0, contrast = 0, saturation = 0, hue = 0;
  BYTE covert = 0, record = 0;
  bool operator==(const CameraRow&) const = default;
};

// The DVR page's values; an edit writes its row into "DVRLIVE" and "DVRREC" itself and raises the
// flag of the section it changed.
struct CameraRecord : PageRecord {
  std::array<CameraRow, kCameraChannels> rows{};
  bool liveModified = false;
  bool recordModified = false;
};

// The DVR page's sender: "DVRLIVE", then "DVRREC", each when its flag is set; the first failure shows
// 4012 and ends it. 0 when a send failed, else 1.
int StoreCamera(CameraRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
