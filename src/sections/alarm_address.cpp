/*
 * Converts the four "SMTP" alarm addresses between the bare form callers pass and the bracketed
 * form the section stores. Writes wrap the address before WriteText, and reads unwrap what
 * ReadText returns, so callers never see the brackets.
 */
#include "sections/alarm_address.h"

#include "sections/section_fields.h"

namespace tavix::sections {

std::string StoredAlarmAddress(std::string_view address) {
  if (address.empty()) return {};
  const auto at = address.find('@');
  std::string bracketed(1, '<');
  bracketed.append(address).push_back('>');
  if (at == std::string_view::npos || at == 0) return bracketed;
  // The stored length is k + 3 + n for an address of n characters with the at sign at position k:
  // "ab@cd" (k 2, n 5) becomes "ab <ab@cd>", 10 characters.
  return std::string(address.substr(0, at)) + " " + bracketed;
}

std::string BareAlarmAddress(std::string_view stored) {
  const auto open = stored.find('<');
  const auto close = stored.rfind('>');
  // Text whose brackets are missing or reversed, such as "x> <", passes through unchanged.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::string(stored);
  return std::string(stored.substr(open + 1, close - open - 1));
}

std::string ReadAlarmAddress(std::span<const BYTE> smtp, const SectionDevice& device, int i) {
  return BareAlarmAddress(ReadText(smtp, FieldId::SmtpAlarmAddress, device, i).value_or(""));
}

bool WriteAlarmAddress(std::span<BYTE> smtp, const SectionDevice& device, int i, std::string_view address) {
  // The 47-character limit applies to the wrapped form, not to the address the caller gives.
  return WriteText(smtp, FieldId::SmtpAlarmAddress, device, StoredAlarmAddress(address), i);
}

}  // namespace tavix::sections
