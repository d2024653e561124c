#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "sections/section_device.h"
#include "sections/section_id.h"

// The mail-from address: its first 15 characters in "SMTP", the rest in an extension that recorders
// keep in "SNTP" and the K47R, H6N family and P20T keep in "SYSTEM", on newer firmware only.
namespace tavix::sections {

// The section that holds the device's extension, or nothing when it has none.
std::optional<SectionId> MailFromExtensionSection(const SectionDevice& device);

// The most characters the device keeps: 15 without an extension, 42 with one (30 on K47R, whose
// extension stops before the title).
std::size_t MailFromLimit(const SectionDevice& device);

// The field, followed by the extension when the field holds exactly 15 characters. `extension` is the
// whole extension section; it is ignored on devices without one.
std::string ReadMailFrom(std::span<const BYTE> smtp, std::span<const BYTE> extension, const SectionDevice& device);

// Stores the first MailFromLimit characters: both fields are cleared first, characters 1-15 go to the
// field and the rest to the extension. False, changing nothing, when a section has the wrong size.
bool WriteMailFrom(std::span<BYTE> smtp, std::span<BYTE> extension, const SectionDevice& device,
                   std::string_view text);

}  // namespace tavix::sections
