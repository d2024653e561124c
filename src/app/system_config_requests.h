#pragma once

#include <span>

#include "net/sys_config.h"
#include "platform/types.h"

struct KernelObject;

// Where the shared state keeps each section's raw bytes.
tavix::net::SysCfgPlaces SysCfgPlacesOf(KernelObject& app);

// The bytes of the shared state that hold a section.
std::span<BYTE> SysCfgSectionPlace(KernelObject& app, BYTE option, bool pppoeOld);

// The layout of the device in `app`, by its model and firmware.
SysCfgLayout SysCfgLayoutOf(const KernelObject& app);

// Reads one section with "/GetSysCfg.cgi" into `destination` (exactly `size` bytes),
// the online-user list (at most `size` bytes, the rest cleared), or with SYSCFG_ALL
// every section at once into `sections`. A failed request, or a reply that does not
// fit the section exactly, returns 0 and leaves the destination unchanged.
int GetSystemConfig(BYTE option, BYTE* destination, DWORD size, const SysCfgLayout& layout,
                    KernelObject& sections);

// The same for the shared state's device and sections.
int GetSystemConfig(BYTE option, BYTE* destination, DWORD size);

// Writes one section back with "/SetSysCfg.cgi", its bytes as the request body; the
// DNS section carries "Refresh". 1 when the device answered 200.
int SetSystemConfig(BYTE option, const BYTE* data, DWORD length, BOOL refresh);
