/*
 * Holds the plain value rules behind the configuration pages: reading typed digits and dotted
 * addresses, clamping the web port and user count, picking the PPPoE text limit by firmware, and
 * mapping account levels, life times and alarm source bits to list positions, texts and button
 * states. The tables below drive those mappings, and the lookups fall back to a fixed row for a
 * value not in them.
 */
#include "sysdlg/controls/input_rules.h"

#include <algorithm>

#include "net/device_model.h"

namespace tavix::sysdlg {
namespace {

constexpr std::uint32_t kTypedNumberCeiling = 99999;

struct LevelRow {
  WORD code;
  const char* text;
};
// Listed from the highest level to the lowest; a list position is an index into this table.
constexpr LevelRow kLevels[] = {{30, "SUPERVISOR"}, {20, "HIGH USER"}, {10, "NORMAL USER"}, {0, "GUEST"}};

constexpr DWORD kInfinity = 0xFFFFFFFF;
constexpr DWORD kLifeTimes[] = {1, 5, 10, 60, 1440, kInfinity};

constexpr int kFirstSourceButton = 1478;
constexpr int kSourceCount = 4;

}  // namespace

std::optional<std::uint32_t> TypedNumber(std::string_view typed) {
  std::optional<std::uint32_t> value;
  for (char c : typed) {
    if (c < '0' || c > '9') continue;
    const std::uint32_t next = value.value_or(0) * 10 + static_cast<std::uint32_t>(c - '0');
    // Clamping at each digit keeps the value bounded: from 99999 the next step is at most 999999,
    // well inside 32 bits, so no run of digits overflows. Typing "1a2b3" gives 123.
    value = std::min(next, kTypedNumberCeiling);
  }
  return value;
}

std::optional<std::uint32_t> ParseDottedAddress(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::uint32_t packed = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
    std::uint32_t number = 0;
    std::size_t digits = 0;
    // Reading stops at a fourth digit, so "1234" counts 4 digits and is refused instead of being
    // read as 123 with "4" left over; "010" reads as 10.
    while (digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9')
      number = number * 10 + static_cast<std::uint32_t>(text[digits++] - '0');
    if (digits == 0 || digits > 3 || number > 255) return std::nullopt;
    text.remove_prefix(digits);
    packed = packed << 8 | number;
  }
  // Anything after the fourth number, such as a fifth part or a trailing dot, makes the text
  // invalid.
  if (!text.empty()) return std::nullopt;
  return packed;
}

std::uint32_t ClampTypedWebPort(std::uint32_t port) {
  if (port > 9999) return 9999;
  return port == 0 ? 1 : port;
}

MaxUsersTyped ClampTypedMaxUsers(std::uint32_t typed) {
  if (typed > 5) return {5, true};
  if (typed == 0) return {3, true};
  return {typed, false};
}

std::size_t PppoeTextLimit(const tavix::sections::SectionDevice& device) {
  const char* newLayout = device.family == tavix::sections::kFamilyDvr ? "1052" : "1007";
  // A result of 2 from CompareVersion selects the 15-character limit; any other result gives 31.
  return CompareVersion(newLayout, device.firmware) == 2 ? 15 : 31;
}

std::string RemoveBlanks(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (c != ' ') kept += c;
  return kept;
}

int LevelPosition(WORD code) {
  for (int i = 0; i < 4; ++i)
    if (kLevels[i].code == code) return i;
  return 3;
}

WORD LevelCode(int position) { return position >= 0 && position < 4 ? kLevels[position].code : kLevels[3].code; }

std::string LevelText(WORD code) {
  for (const LevelRow& row : kLevels)
    if (row.code == code) return row.text;
  return kLevels[0].text;
}

int LifeTimePosition(DWORD minutes) {
  for (int i = 0; i < 6; ++i)
    if (kLifeTimes[i] == minutes) return i;
  return 5;
}

DWORD LifeTimeCode(int position) { return position >= 0 && position < 6 ? kLifeTimes[position] : 1; }

std::string LifeTimeText(DWORD minutes) {
  if (minutes == kInfinity) return "INFINITY";
  if (minutes == 1440) return "1 DAY";
  if (minutes == 60) return "1 HOUR";
  // Any other value, including one outside the table such as 30, is shown in minutes: "30 MIN".
  return std::to_string(minutes) + " MIN";
}

std::array<bool, 8> AlarmSourceButtons(BYTE bits) {
  std::array<bool, 8> checked{};
  for (int k = 0; k < kSourceCount; ++k) {
    // Each source's bit checks one button of its pair: bits 0b0101 check indices 1, 2, 5 and 6.
    const bool second = bits & (1u << k);
    checked[2 * k] = !second;
    checked[2 * k + 1] = second;
  }
  return checked;
}

AlarmSources ClickAlarmSource(BYTE bits, int buttonId) {
  const int index = buttonId - kFirstSourceButton;
  if (index >= 0 && index < 2 * kSourceCount) {
    // index / 2 is the source and index % 2 the row: button 1481 gives index 3, source 1, and sets
    // bit 0x02.
    const BYTE bit = static_cast<BYTE>(1u << (index / 2));
    bits = index % 2 ? static_cast<BYTE>(bits | bit) : static_cast<BYTE>(bits & ~bit);
  }
  // An id outside the eight buttons leaves the bits unchanged but still returns their button
  // states.
  return {bits, AlarmSourceButtons(bits)};
}

}  // namespace tavix::sysdlg
