#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/types.h"

struct KernelObject;

// One configuration section the device exchanges by name: its size and where its raw
// bytes are kept in the shared state.
struct SysCfgOption {
  std::string_view name;
  DWORD size;
  // Null for "ALL", which has no place of its own.
  std::span<BYTE> (*place)(KernelObject& app);
};

inline constexpr BYTE kSysCfgOptionCount = 18;
inline constexpr BYTE SYSCFG_INF = 0;
inline constexpr BYTE SYSCFG_IP = 1;
inline constexpr BYTE SYSCFG_DNS = 3;
inline constexpr BYTE SYSCFG_PPPOE = 6;
inline constexpr BYTE SYSCFG_IMG = 9;
inline constexpr BYTE SYSCFG_ONLINE = 12;
inline constexpr BYTE SYSCFG_PERI = 16;
inline constexpr BYTE SYSCFG_ALL = 17;

extern const SysCfgOption SysCfgOptionTable[kSysCfgOptionCount];

// Which order the all-sections reply follows: the K47R, P20T and H6N models leave out
// the recorder sections and carry the peripheral section instead.
enum class SysCfgFamily { Recorder, Compact };

// Bytes of the fixed sections before the online-user list: 2044 or 1136.
DWORD SysCfgAllFixedSize(SysCfgFamily family);

// The bytes that hold a section: PPPOE in its older or newer layout's place.
std::span<BYTE> SysCfgSectionPlace(KernelObject& sections, BYTE option, bool pppoeOld);

// Spreads an all-sections reply over the sections in the family's order, then clears
// the online-user list and fills it with the rest when that fits. A reply shorter than
// the fixed sections changes nothing and returns false.
bool UnpackAllSections(std::span<const BYTE> reply, SysCfgFamily family, bool pppoeOld, KernelObject& sections);
