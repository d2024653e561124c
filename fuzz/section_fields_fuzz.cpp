/*
 * The first byte picks the section and the second the product and firmware together; the remaining
 * bytes fill a zeroed image of the section's size. Each writable field the device admits is
 * round-tripped at every index from the same untouched image, so no write affects another field's
 * check. For SMTP, the mail-from text spread over two sections is also read, written back and read
 * again.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sections/field_table.h"
#include "sections/mail_from.h"
#include "sections/section_fields.h"

// Reads every field of a section received as any bytes and writes the value back: a value the
// field can take reads back the same and changes no byte outside its field; one it cannot take
// (an over-long text, a number out of range) changes nothing.
namespace {

using tavix::sections::Encoding;
using tavix::sections::FieldDescriptor;
using tavix::sections::SectionDevice;
using tavix::sections::SectionId;
using Bytes = std::vector<BYTE>;

constexpr SectionId kSections[] = {
    SectionId::Inf,    SectionId::Ip,    SectionId::Secure, SectionId::Dns,     SectionId::Smtp,
    SectionId::Ftp,    SectionId::Pppoe, SectionId::System, SectionId::Sntp,    SectionId::Img,
    SectionId::Rs485,  SectionId::Alarm, SectionId::Online, SectionId::DvrLive, SectionId::DvrOsd,
    SectionId::DvrRec, SectionId::Peri,  SectionId::ImageSize};
constexpr std::string_view kProducts[] = {"K41R", "K47R", "H63N", "P20T", "Z99X"};
constexpr std::string_view kFirmwares[] = {"1002", "1003", "1006", "1007", "1010", "1027", "1051", "1052", "3000"};

// Compares over before's length; only bytes inside [at, at + width) may differ.
void CheckOnlyFieldChanged(const Bytes& before, const Bytes& after, std::size_t at, std::size_t width) {
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i] && (i < at || i >= at + width)) std::abort();
}

void RoundTrip(const Bytes& image, const FieldDescriptor& f, const SectionDevice& device, int index) {
  Bytes copy = image;
  // Byte position of this entry: offset 8, stride 4, index 2 gives 16.
  const std::size_t at = f.offset + static_cast<std::size_t>(index) * f.stride;
  if (f.encoding == Encoding::Text) {
    const auto text = tavix::sections::ReadText(image, f.id, device, index);
    // Reading must succeed for any bytes and never exceed the field's width.
    if (!text || text->size() > f.width) std::abort();
    if (!tavix::sections::WriteText(copy, f.id, device, *text, index)) {
      // A refused write must leave the copy byte for byte equal to the image.
      if (copy != image) std::abort();
      return;
    }
    if (tavix::sections::ReadText(copy, f.id, device, index) != text) std::abort();
  } else {
    const auto value = tavix::sections::ReadNumber(image, f.id, device, index);
    if (!value) std::abort();
    if (!tavix::sections::WriteNumber(copy, f.id, device, *value, index)) {
      if (copy != image) std::abort();
      return;
    }
    if (tavix::sections::ReadNumber(copy, f.id, device, index) != value) std::abort();
  }
  // Runs only after a successful write, for both encodings.
  CheckOnlyFieldChanged(image, copy, at, f.width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const SectionId section = kSections[data[0] % std::size(kSections)];
  // The product is data[1] % 5 and the firmware data[1] / 5 % 9: 47 gives product 2 ("H63N") and
  // firmware 0 ("1002").
  const SectionDevice device = SectionDevice::For(kProducts[data[1] % std::size(kProducts)],
                                                  kFirmwares[data[1] / std::size(kProducts) % std::size(kFirmwares)]);
  Bytes image(tavix::sections::SectionSize(section), 0);
  // Bytes past the section's size are ignored; a short input leaves the tail zero.
  for (std::size_t i = 2; i < size && i - 2 < image.size(); ++i) image[i - 2] = data[i];

  for (const auto& f : tavix::sections::kFieldTable) {
    // Read-only fields and fields the device's gate excludes are skipped.
    if (f.section != section || !tavix::sections::Admits(f.gate, device) || f.readOnly) continue;
    for (int index = 0; index < f.count; ++index) RoundTrip(image, f, device, index);
  }

  // The mail-from address across "SMTP" and the extension, both taken from the same bytes.
  if (section == SectionId::Smtp) {
    Bytes smtp = image;
    // Without an extension section for the device, a buffer of the Sntp section's size is used.
    const auto extensionId = tavix::sections::MailFromExtensionSection(device).value_or(SectionId::Sntp);
    Bytes extension(tavix::sections::SectionSize(extensionId), 0);
    // The extension samples the image at stride 7, wrapping: i = 3 reads image[21 % image.size()].
    for (std::size_t i = 0; i < extension.size(); ++i) extension[i] = image[(i * 7) % image.size()];
    const std::string text = tavix::sections::ReadMailFrom(smtp, extension, device);
    // Writing back the text just read must always succeed.
    if (!tavix::sections::WriteMailFrom(smtp, extension, device, text)) std::abort();
    // Reading again must give the text cut to the device's limit.
    if (tavix::sections::ReadMailFrom(smtp, extension, device) != text.substr(0, MailFromLimit(device))) std::abort();
  }
  return 0;
}
