#pragma once

#include "net/sys_cfg_sections.h"
#include "platform/types.h"

// How the connected device lays out its sections.
struct SysCfgLayout {
  SysCfgFamily family = SysCfgFamily::Recorder;
  // Firmware older than the newer PPPOE layout keeps it in the older place.
  bool pppoeOld = false;
};

// Reads one section with "/GetSysCfg.cgi" into `destination` (exactly `size` bytes),
// the online-user list (at most `size` bytes, the rest cleared), or with SYSCFG_ALL
// every section at once into `sections`. A failed request, or a reply that does not
// fit the section exactly, returns 0 and leaves the destination unchanged.
int GetSystemConfig(BYTE option, BYTE* destination, DWORD size, const SysCfgLayout& layout,
                    KernelObject& sections);

// The layout of the device in `app`, by its model and firmware.
SysCfgLayout SysCfgLayoutOf(const KernelObject& app);

// The same for the shared state's device and sections.
int GetSystemConfig(BYTE option, BYTE* destination, DWORD size);

// Writes one section back with "/SetSysCfg.cgi", its bytes as the request body; the
// DNS section carries "Refresh". 1 when the device answered 200.
int SetSystemConfig(BYTE option, const BYTE* data, DWORD length, BOOL refresh);
