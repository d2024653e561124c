#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "sections/section_device.h"

// The four alarm e-mail addresses of "SMTP" keep a display form: "name <name@host>".
namespace tavix::sections {

inline constexpr int kAlarmAddressCount = 4;

// The stored form: the part before the at sign, a blank, the whole address in angle brackets; an
// address without an at sign, or beginning with one, is only bracketed. An empty address stays empty.
std::string StoredAlarmAddress(std::string_view address);
// The bare address inside the angle brackets; a stored text without them is returned as it is.
std::string BareAlarmAddress(std::string_view stored);

// Address i of the section, bare; empty when the slot is empty or i is outside 0-3.
std::string ReadAlarmAddress(std::span<const BYTE> smtp, const SectionDevice& device, int i);
// False, changing nothing, when the stored form is longer than 47 characters.
bool WriteAlarmAddress(std::span<BYTE> smtp, const SectionDevice& device, int i, std::string_view address);

}  // namespace tavix::sections
