#pragma once

#include <array>
#include <cstdint>

#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// The Peripheral page's values for the two devices of "PERI": baud-rate and model positions and bus
// IDs (as typed; the page refuses to be left with one outside 0-255).
struct PeripheralRecord : PageRecord {
  struct Device {
    std::int32_t baudIndex = -1;
    std::int32_t modelIndex = -1;
    std::int64_t busId = 0;
  };
  std::array<Device, 2> devices{};
};

// The Peripheral page's sender: each value that differs from the snapshot into "PERI", which is
// then sent and marks the peripheral list for rebuilding; a failure shows 4012. 0 when the send
// failed, else 1.
int StorePeripheral(PeripheralRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
