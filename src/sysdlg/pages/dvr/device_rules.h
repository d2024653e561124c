#pragma once

#include <QString>

#include <array>

#include "sysdlg/pages/dvr/device_record.h"

// The Device page's rules: the row texts and what an edit changes. No windows.
namespace tavix::sysdlg {

inline constexpr std::array<DWORD, 7> kBusRates = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// Columns 1-4 of a channel's row: device, ID, protocol, rate.
std::array<QString, 4> BusDeviceTexts(const BusDevice& device);

// The position of a rate in kBusRates, or -1.
int BusRatePosition(DWORD rate);

// What the editor returns: list positions (-1 when the list has no choice) and the typed ID.
struct BusDeviceChoice {
  int type = -1;
  unsigned id = 0;
  int protocol = -1;
  int rate = -1;
};

// The editor's choice applied to a channel; a list left without a choice keeps the stored value.
// True when anything changed. The ID must already be within 0-255.
bool ApplyBusDeviceChoice(BusDevice& device, const BusDeviceChoice& choice);

}  // namespace tavix::sysdlg
