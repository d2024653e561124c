#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct KernelObject;

namespace tavix::mainwnd {

// One section fetch of the configuration load.
struct ConfigFetch {
  BYTE option;
  DWORD size;
  bool olderPppoe = false;  // the PPPOE section in its older place
};

// The fetches before the system dialog opens: "ALL" at once on newer firmware (recorders
// from "1024", the servers from "0003"), else section by section.
std::vector<ConfigFetch> DeviceConfigFetches(std::string_view productId, std::string_view firmware);

}  // namespace tavix::mainwnd

// Runs them in order into the shared state; 0 at the first failure, else 1. Once `stopped`
// says so (the main window closes), no further fetch is sent and the result is 0.
BOOL LoadDeviceConfig(KernelObject& app, const std::function<bool()>& stopped = {});
