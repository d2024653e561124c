#pragma once

#include <array>

#include "platform/types.h"
#include "sections/motion_grid.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

inline constexpr int kDetectionChannels = 16;

// One channel of the Detection page: motion switch, the four detection values, the alarm input's
// polarity (list position: 0 N.O./LOW, 1 N.C./HIGH, 2 OFF) and the motion area.
struct DetectionRow {
  BYTE detect = 0;
  BYTE ls = 0, ss = 0, ts = 0, re = 0;
  BYTE polarity = 0;
  tavix::sections::MotionGrid area{};
  bool operator==(const DetectionRow&) const = default;
};

// The Detection page's values; an edit writes its row into "DVRLIVE" and "ALARM" itself and raises
// the flag of the section it changed.
struct DetectionRecord : PageRecord {
  std::array<DetectionRow, kDetectionChannels> rows{};
  bool liveModified = false;
  bool alarmModified = false;
};

// The Detection page's sender: "DVRLIVE", then "ALARM", each when its flag is set; the first failure
// shows 4012 and ends it. 0 when a send failed, else 1.
int StoreDetection(DetectionRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
