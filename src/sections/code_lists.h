#pragma once

#include <cstdint>
#include <span>

// Stored codes chosen from a list: the list position is what a page shows.
namespace tavix::sections {

struct CodeList {
  std::span<const std::uint32_t> codes;
  // The position a stored value outside the list reads as.
  std::uint8_t fallback;
  // Whether a position outside the list writes the first code (else the write is refused).
  bool outsideWritesFirst = true;
};

inline constexpr std::uint32_t kDurationCompactCodes[] = {3, 15, 30, 60, 1800, 65535};  // seconds; 65535 "AUTO"
inline constexpr std::uint32_t kDurationDvrCodes[] = {5, 10, 20, 40};
inline constexpr std::uint32_t kInputModeCodes[] = {0, 1, 2};  // N.O. (LOW), N.C. (HIGH), OFF
inline constexpr std::uint32_t kBaudRateCodes[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr std::uint32_t kBitRateCodes[] = {17, 21, 34, 51, 68, 102, 153};
inline constexpr std::uint32_t kQualityCodes[] = {30, 50, 70};

inline constexpr CodeList kAlarmDurationCompact{kDurationCompactCodes, 0};  // K47R, H6N family, P20T
inline constexpr CodeList kAlarmDurationDvr{kDurationDvrCodes, 0};
inline constexpr CodeList kAlarmInputModes{kInputModeCodes, 2, false};  // other values show as OFF
inline constexpr CodeList kPeripheralBaudRates{kBaudRateCodes, 0};
inline constexpr CodeList kImageBitRateCodes{kBitRateCodes, 0};
inline constexpr CodeList kImageQualityCodes{kQualityCodes, 0};

// The position of a stored code, or the list's fallback.
std::uint8_t PositionOf(const CodeList& list, std::uint32_t code);
// The code at a position; a position outside the list gives the first code.
std::uint32_t CodeAt(const CodeList& list, std::int64_t position);

}  // namespace tavix::sections
