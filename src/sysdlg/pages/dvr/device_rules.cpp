/*
 * Turns a bus device into its four row texts, finds a rate's position in kBusRates, and applies
 * the editor's choice to a channel, reporting whether any field changed. A list choice of -1, or a
 * rate position outside kBusRates, keeps the stored value.
 */
#include "sysdlg/pages/dvr/device_rules.h"

namespace tavix::sysdlg {

std::array<QString, 4> BusDeviceTexts(const BusDevice& device) {
  return {device.type == 1 ? "PTZ" : "CAMERA", QString::number(device.id), device.protocol == 1 ? "P-D" : "NORMAL",
          QString::number(device.baudRate)};
}

int BusRatePosition(DWORD rate) {
  for (std::size_t i = 0; i < kBusRates.size(); ++i)
    if (kBusRates[i] == rate) return static_cast<int>(i);
  return -1;
}

bool ApplyBusDeviceChoice(BusDevice& device, const BusDeviceChoice& choice) {
  const BusDevice before = device;
  device.id = static_cast<BYTE>(choice.id);
  if (choice.type >= 0) device.type = static_cast<BYTE>(choice.type);
  if (choice.protocol >= 0) device.protocol = static_cast<BYTE>(choice.protocol);
  // For example, position 2 sets 9600, while 7 or -1 keeps the stored rate.
  if (choice.rate >= 0 && choice.rate < static_cast<int>(kBusRates.size())) device.baudRate = kBusRates[choice.rate];
  return !(device == before);
}

}  // namespace tavix::sysdlg
