/*
 * Tests how a mail-from address is split between the SMTP section and a per-device extension. The
 * first fifteen characters go to SMTP bytes 72-87 with a terminator. On devices with an extension,
 * the characters after the fifteenth go into a span of the SNTP or SYSTEM section, up to a
 * per-device limit. Writes cut the address at that limit, and reads join the two parts only when
 * the SMTP part is full.
 */
#include "sections/mail_from.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/section_bytes.h"
#include "section_test_support.h"

namespace tavix::sections::test {
namespace {

using Bytes = std::vector<BYTE>;

// Where each device keeps the characters after the fifteenth: section, offset, bytes cleared, and
// characters kept.
struct Split {
  std::string_view product, firmware;
  // The section that holds the characters after the fifteenth; it is empty where the device keeps
  // only fifteen.
  std::optional<SectionId> extension;
  // Offset and width of the extension span, and the most characters the whole address keeps.
  std::size_t at, width, limit;
};
// Rows sit on either side of each device's firmware boundary; for example, K41R from 1027 keeps up
// to 42 characters, with the extension at SNTP bytes 8-35.
const Split kSplits[] = {
    {"K41R", "1026", std::nullopt, 0, 0, 15},         {"K41R", "1027", SectionId::Sntp, 8, 28, 42},
    {"K45R", "1200", SectionId::Sntp, 8, 28, 42},     {"K47R", "1002", std::nullopt, 0, 0, 15},
    {"K47R", "1003", SectionId::System, 4, 16, 30},   {"H61N", "1002", std::nullopt, 0, 0, 15},
    {"H65N", "1003", SectionId::System, 4, 32, 42},   {"P20T", "1100", SectionId::System, 4, 32, 42},
    {"XXXX", "1100", std::nullopt, 0, 0, 15},
};

// Builds n characters cycling through the alphabet, so Address(28) ends with "ab".
std::string Address(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST(MailFrom, SplitsAtFifteenCharacters) {
  for (const auto& s : kSplits) {
    const SectionDevice device = Device(s.product, s.firmware);
    EXPECT_EQ(MailFromExtensionSection(device), s.extension) << s.product << " " << s.firmware;
    EXPECT_EQ(MailFromLimit(device), s.limit) << s.product << " " << s.firmware;
    // Devices without an extension still get an SNTP image, to show that it is left unchanged.
    const SectionId extensionId = s.extension.value_or(SectionId::Sntp);
    // Lengths around fifteen, at the limits 30 and 42, and beyond them; a 45-character address on
    // a 42-character device keeps 42 characters.
    for (std::size_t n : {0, 14, 15, 16, 30, 42, 45}) {
      const std::string text = Address(n);
      Bytes smtp = Random(SectionId::Smtp, 5);
      Bytes extension = Random(extensionId, 6);
      const Bytes smtpBefore = smtp;
      const Bytes extensionBefore = extension;
      // The write succeeds even past the limit, because the address is cut to limit characters.
      ASSERT_TRUE(WriteMailFrom(smtp, extension, device, text));
      const std::string kept = text.substr(0, s.limit);
      EXPECT_EQ(LoadText(std::span(smtp).subspan(72, 16)), kept.substr(0, 15)) << s.product << " " << n;
      EXPECT_EQ(smtp[87], 0) << s.product << " " << n;  // fifteen characters keep their terminator
      for (std::size_t i : Changed(smtpBefore, smtp)) ASSERT_TRUE(i >= 72 && i < 88) << i;
      if (s.extension) {
        // A 16-character address leaves one character for the extension, while fifteen or fewer
        // leave it empty.
        const std::string rest = kept.size() > 15 ? kept.substr(15) : "";
        EXPECT_EQ(LoadText(std::span(extension).subspan(s.at, s.width)), rest) << s.product << " " << n;
        for (std::size_t i : Changed(extensionBefore, extension)) ASSERT_TRUE(i >= s.at && i < s.at + s.width) << i;
      } else {
        EXPECT_EQ(extension, extensionBefore);
      }
      EXPECT_EQ(ReadMailFrom(smtp, extension, device), kept) << s.product << " " << n;
    }
  }
}

// Fewer than fifteen characters in the field: whatever the extension holds is not part of the address.
TEST(MailFrom, ExtensionCountsOnlyAfterAFullField) {
  const SectionDevice device = Device("K41R", "1100");
  Bytes smtp = Zeroed(SectionId::Smtp);
  Bytes sntp = Zeroed(SectionId::Sntp);
  StoreText(std::span(smtp).subspan(72, 16), "short@x.test");
  StoreText(std::span(sntp).subspan(8, 28), "stale");
  EXPECT_EQ(ReadMailFrom(smtp, sntp, device), "short@x.test");
  // Exactly fifteen characters fill the field, so the extension's stale text is now read as the
  // rest of the address.
  StoreText(std::span(smtp).subspan(72, 16), "exactly15chars@");
  EXPECT_EQ(ReadMailFrom(smtp, sntp, device), "exactly15chars@stale");
}

TEST(MailFrom, K47rTitleSurvivesALongAddress) {
  const SectionDevice device = Device("K47R", "1100");
  Bytes smtp = Zeroed(SectionId::Smtp);
  Bytes system = Zeroed(SectionId::System);
  StoreText(std::span(system).subspan(20, 16), "TITLE");
  // On K47R the extension is SYSTEM bytes 4-19 and the title starts at byte 20, so 42 characters
  // are cut to 30 and the title survives.
  ASSERT_TRUE(WriteMailFrom(smtp, system, device, Address(42)));
  EXPECT_EQ(LoadText(std::span(system).subspan(20, 16)), "TITLE");
  EXPECT_EQ(ReadMailFrom(smtp, system, device), Address(30));
}

TEST(MailFrom, WrongSizesChangeNothing) {
  const SectionDevice device = Device("K41R", "1100");
  Bytes smtp = Zeroed(SectionId::Smtp);
  Bytes shortSntp(SectionSize(SectionId::Sntp) - 1, 0);
  // The SNTP image is one byte short, so the write is refused and the SMTP image is left unchanged
  // as well.
  EXPECT_FALSE(WriteMailFrom(smtp, shortSntp, device, Address(20)));
  EXPECT_EQ(smtp, Zeroed(SectionId::Smtp));
}

}  // namespace
}  // namespace tavix::sections::test
