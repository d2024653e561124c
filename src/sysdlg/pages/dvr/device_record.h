#pragma once

#include <array>

#include "platform/types.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

inline constexpr int kBusChannels = 16;

// What one channel's RS-485 line has attached.
struct BusDevice {
  BYTE type = 0;      // 0 camera, 1 PTZ
  BYTE id = 0;        // bus ID
  BYTE protocol = 0;  // 0 normal, 1 Pelco-D
  DWORD baudRate = 0;
  bool operator==(const BusDevice&) const = default;
};

// The Device page's values: all 16 channels of "RS485", so channels the model does not list go back
// as they came; `modified` once an edit changed a row.
struct DeviceRecord : PageRecord {
  std::array<BusDevice, kBusChannels> channels{};
  bool modified = false;
};

// The Device page's sender: when a row was changed, the 16 channels into "RS485", which is sent, and
// the peripheral list is marked for a rebuild; 4012 when the send fails. 0 when the send failed,
// else 1.
int StoreDevice(DeviceRecord& record, StoreContext& context);

}  // namespace tavix::sysdlg
