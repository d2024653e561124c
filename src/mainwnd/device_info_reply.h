#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct KernelObject;

namespace tavix::mainwnd {

// What the device-information reply is read against: the connected model, its
// firmware and capability word, and the multi-channel flag as it stood before.
struct DeviceInfoContext {
  std::string productId;
  std::string firmware;
  DWORD capability = 0;
  BYTE multiChannel = 0;
};

// One peripheral the reply adds to the list.
struct ReplyPeripheral {
  DWORD baudRate = 0;
  BYTE busNumber = 0;
  BYTE deviceType = 0;
  WORD kind = 0;

  bool operator==(const ReplyPeripheral&) const = default;
};

// The reply as the main window takes it. Each item that was absent stays empty and
// leaves its target as it was; `resetList` says the R.E.T.R. item emptied the list
// before `peripherals` were added.
struct DeviceInfoReply {
  std::optional<int> lifeTime;
  std::optional<BYTE> multiChannel;
  std::optional<BYTE> retr;
  std::optional<BYTE> videoMode;
  std::optional<WORD> userLevel;
  std::optional<std::string> bootVersion;
  std::optional<std::string> version2041;
  std::optional<std::string> fpgaVersion;
  bool resetList = false;
  std::vector<ReplyPeripheral> peripherals;
};

// Reads the "/Getdeviceinfo.cgi" reply. Counts of masters and slaves are bounded by the
// peripheral list's 30 rows.
DeviceInfoReply ParseDeviceInfoReply(std::string_view reply, const DeviceInfoContext& context);

// Writes the parsed reply into the shared state and its peripheral list.
void ApplyDeviceInfoReply(const DeviceInfoReply& reply, KernelObject& app);

}  // namespace tavix::mainwnd
