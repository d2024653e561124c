#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/types.h"

// One configuration section the device exchanges by name, and its size.
struct SysCfgOption {
  std::string_view name;
  DWORD size;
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

namespace tavix::net {

// Bytes of the fixed sections before the online-user list: 2044 or 1136.
DWORD SysCfgAllFixedSize(SysCfgFamily family);

// Where the raw bytes of each section are kept: one place per option ("ALL" has none)
// and the older PPPOE layout's place.
struct SysCfgPlaces {
  std::array<std::span<BYTE>, kSysCfgOptionCount> option{};
  std::span<BYTE> pppoeOld;
};

// The bytes that hold a section: PPPOE in its older or newer layout's place.
std::span<BYTE> SysCfgSectionPlace(const SysCfgPlaces& places, BYTE option, bool pppoeOld);

// Spreads an all-sections reply over the sections in the family's order, then clears
// the online-user list and fills it with the rest when that fits. A reply shorter than
// the fixed sections changes nothing and returns false.
bool UnpackAllSections(std::span<const BYTE> reply, SysCfgFamily family, bool pppoeOld, const SysCfgPlaces& places);

}  // namespace tavix::net
