#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "sections/section_device.h"

// What the configuration pages accept as the user types: plain rules, no windows.
namespace tavix::sysdlg {

// The number a typed text holds once everything but its digits is dropped; nothing when no digit is
// left. A number past 99999 reads as 99999, so no paste overflows what it is compared with.
std::optional<std::uint32_t> TypedNumber(std::string_view typed);

// A dotted address as text holds it: four numbers 0-255 of one to three digits between dots, blanks
// around it allowed; the first number lands in the top byte. Nothing for any other text.
std::optional<std::uint32_t> ParseDottedAddress(std::string_view text);

// The web port as typing leaves it: above 9999 gives 9999, 0 gives 1.
std::uint32_t ClampTypedWebPort(std::uint32_t port);

// "Max User(s)": the value typing leaves, and whether 4043 explains the change.
struct MaxUsersTyped {
  std::uint32_t value;
  bool outOfRange;
};
MaxUsersTyped ClampTypedMaxUsers(std::uint32_t typed);

// The PPPoE user name and password fit 15 characters on recorders older than "1052" and on the
// other models older than "1007", else 31.
std::size_t PppoeTextLimit(const tavix::sections::SectionDevice& device);

// An account name or password with every blank removed.
std::string RemoveBlanks(std::string_view text);

// Account levels: the codes 30, 20, 10, 0 at list positions 0-3. An unknown code edits as GUEST and is
// listed as "SUPERVISOR".
int LevelPosition(WORD code);
WORD LevelCode(int position);
std::string LevelText(WORD code);

// Life times in minutes: 1, 5, 10, 60, 1440 and "infinity" (0xFFFFFFFF) at positions 0-5. An unknown
// value edits as position 5; a position outside 0-5 stores 1.
int LifeTimePosition(DWORD minutes);
DWORD LifeTimeCode(int position);
std::string LifeTimeText(DWORD minutes);

// The alarm video sources: one bit per source, clear on the "CH1 Source :" row and set on "CH2
// Source :". A click on button 1478 + 2k (CH1) or 1479 + 2k (CH2) changes source k's bit; the eight
// buttons then show the four bits (index 0 is 1478). Bits above the four sources stay as they were.
struct AlarmSources {
  BYTE bits;
  std::array<bool, 8> checked;
};
AlarmSources ClickAlarmSource(BYTE bits, int buttonId);
std::array<bool, 8> AlarmSourceButtons(BYTE bits);

}  // namespace tavix::sysdlg
