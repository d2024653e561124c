/*
 * Splits the mail-from address across the 15-character "SMTP" field and a per-device extension
 * row. The row is found by trying the "SNTP" row and then the "SYSTEM" row through FindField. The
 * limit, the read and the write all derive from that one row, so they agree on the section and the
 * character count.
 */
#include "sections/mail_from.h"

#include "sections/field_table.h"
#include "sections/section_fields.h"

namespace tavix::sections {
namespace {

constexpr std::size_t kFieldChars = 15;

// The extension's field row on this device, or null.
const FieldDescriptor* ExtensionField(const SectionDevice& device) {
  if (const FieldDescriptor* f = FindField(FieldId::SntpMailFromExtension, device)) return f;
  return FindField(FieldId::SystemMailFromExtension, device);
}

}  // namespace

std::optional<SectionId> MailFromExtensionSection(const SectionDevice& device) {
  const FieldDescriptor* f = ExtensionField(device);
  if (f == nullptr) return {};
  return f->section;
}

std::size_t MailFromLimit(const SectionDevice& device) {
  const FieldDescriptor* f = ExtensionField(device);
  // The row's max is its character count: 15 + 27 = 42, or 15 + 15 = 30 on K47R; 15 without a row.
  return kFieldChars + (f == nullptr ? 0 : static_cast<std::size_t>(f->max));
}

std::string ReadMailFrom(std::span<const BYTE> smtp, std::span<const BYTE> extension, const SectionDevice& device) {
  std::string text = ReadText(smtp, FieldId::SmtpMailFrom, device).value_or("");
  const FieldDescriptor* f = ExtensionField(device);
  if (f == nullptr || text.size() != kFieldChars) return text;
  return text + ReadText(extension, f->id, device).value_or("");
}

bool WriteMailFrom(std::span<BYTE> smtp, std::span<BYTE> extension, const SectionDevice& device,
                   std::string_view text) {
  const FieldDescriptor* f = ExtensionField(device);
  if (smtp.size() != SectionSize(SectionId::Smtp) || (f != nullptr && extension.size() != SectionSize(f->section)))
    return false;
  // Cut to the limit before the zero check, so a zero byte past the limit is dropped rather than
  // refused.
  text = text.substr(0, MailFromLimit(device));
  // Refused because the zero-padded text would end at that byte.
  if (text.find('\0') != std::string_view::npos) return false;
  WriteText(smtp, FieldId::SmtpMailFrom, device, text.substr(0, kFieldChars));
  // An empty extension is written when the text fits in 15 characters, so a longer earlier address
  // leaves no tail; 20 characters put 15 in the field and 5 here.
  if (f != nullptr) WriteText(extension, f->id, device, text.size() > kFieldChars ? text.substr(kFieldChars) : "");
  return true;
}

}  // namespace tavix::sections
