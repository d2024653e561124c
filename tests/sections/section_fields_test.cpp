/*
 * Tests the field codec against fixed byte layouts: each case writes a number or text through a
 * device, checks exactly which section bytes change, and reads the value back. CheckNumbers starts
 * from a zeroed section and CheckTexts from a random one, so a text write must also zero the rest
 * of its field. Further tests cover refused writes, full text fields without a terminator, code
 * lists that map positions to stored codes, and flags.
 */
#include "sections/section_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/field_table.h"
#include "sections/section_bytes.h"
#include "section_test_support.h"

namespace tavix::sections::test {
namespace {

using Bytes = std::vector<BYTE>;

// A number written into a cleared section: the bytes it leaves at `at` (and nowhere else), and the
// value it reads back as.
struct NumberCase {
  // The field, device product and element index the number is written through.
  FieldId id;
  std::string_view product;
  int index;
  std::int64_t value;
  // Position of the first expected byte; bytes holds the expected bytes in stored order.
  std::size_t at;
  Bytes bytes;
};

// Every other byte of the zeroed section must stay zero, so each case also proves the write
// touches nothing else.
void CheckNumbers(SectionId section, const std::vector<NumberCase>& cases) {
  for (const auto& c : cases) {
    const SectionDevice device = Device(c.product);
    Bytes image = Zeroed(section);
    ASSERT_TRUE(WriteNumber(image, c.id, device, c.value, c.index)) << int(c.id) << " " << c.value;
    Bytes want = Zeroed(section);
    std::copy(c.bytes.begin(), c.bytes.end(), want.begin() + static_cast<std::ptrdiff_t>(c.at));
    EXPECT_EQ(image, want) << int(c.id) << " " << c.value;
    EXPECT_EQ(ReadNumber(image, c.id, device, c.index), c.value) << int(c.id);
  }
}

struct TextCase {
  FieldId id;
  std::string_view product;
  int index;
  std::string text;
  std::size_t at;
};

void CheckTexts(SectionId section, const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    const SectionDevice device = Device(c.product);
    // Random bytes with seed 3, so bytes outside the field must survive and bytes past the text
    // must become zero.
    Bytes image = Random(section, 3);
    const Bytes before = image;
    ASSERT_TRUE(WriteText(image, c.id, device, c.text, c.index)) << int(c.id) << " " << c.text;
    // The field's width comes from the descriptor the device selects.
    const FieldDescriptor* f = FindField(c.id, device);
    for (std::size_t i = 0; i < image.size(); ++i) {
      const bool inField = i >= c.at && i < c.at + f->width;
      // Inside the field the text comes first and zeros follow it; a text as long as the field
      // leaves no zero.
      const BYTE want = !inField ? before[i] : (i - c.at < c.text.size() ? BYTE(c.text[i - c.at]) : 0);
      ASSERT_EQ(image[i], want) << int(c.id) << " byte " << i;
    }
    EXPECT_EQ(ReadText(image, c.id, device, c.index), c.text);
  }
}

TEST(SectionFields, Ip) {
  // Addresses are stored most significant byte first, and the web port least significant byte
  // first: 8080 is 0x1F90, stored as 0x90, 0x1F. Ports 1 and 65535 are the accepted ends of the
  // range.
  CheckNumbers(SectionId::Ip, {{FieldId::IpServerAddress, "K41R", 0, 0xC0A80164, 4, {192, 168, 1, 100}},
                               {FieldId::IpNetMask, "K47R", 0, 0xFFFFFF00, 8, {255, 255, 255, 0}},
                               {FieldId::IpGateway, "P20T", 0, 0x7F000001, 12, {127, 0, 0, 1}},
                               {FieldId::IpWebPort, "K41R", 0, 1, 16, {1, 0}},
                               {FieldId::IpWebPort, "K41R", 0, 65535, 16, {0xFF, 0xFF}},
                               {FieldId::IpWebPort, "H61N", 0, 8080, 16, {0x90, 0x1F}},
                               {FieldId::IpType, "K41R", 0, 2, 22, {2}},
                               {FieldId::IpBitRate, "K43R", 0, 4, 23, {4}}});
}

TEST(SectionFields, Secure) {
  // The life time is four bytes, least significant first, so 0x01020304 is stored as 4, 3, 2, 1.
  CheckNumbers(SectionId::Secure, {{FieldId::SecureMaxUsers, "K41R", 0, 5, 2, {5}},
                                   {FieldId::SecureUserLevel, "K41R", 4, 30, 172, {30}},
                                   {FieldId::SecureLifeTime, "K47R", 2, 0x01020304, 184, {4, 3, 2, 1}}});
  // Name and password elements are 16 bytes apart, so name element 4 sits at 8 + 4 * 16 = 72. A
  // 15-character name fills all but the terminator, and an empty password clears its whole field.
  CheckTexts(SectionId::Secure, {{FieldId::SecureUserName, "K41R", 0, "admin", 8},
                                 {FieldId::SecureUserName, "K41R", 4, "fifteen-chars-x", 72},
                                 {FieldId::SecurePassword, "K47R", 1, "secret", 104},
                                 {FieldId::SecurePassword, "K47R", 3, "", 136}});
}

TEST(SectionFields, DnsSmtpFtp) {
  // The DNS server is stored most significant byte first, like the IP addresses.
  CheckNumbers(SectionId::Dns, {{FieldId::DnsAuto, "K41R", 0, 1, 3, {1}},
                                {FieldId::DnsServer, "K41R", 0, 0x08080404, 4, {8, 8, 4, 4}}});
  CheckNumbers(SectionId::Smtp, {{FieldId::SmtpVerify, "K41R", 0, 2, 4, {2}},
                                 {FieldId::SmtpDdnsEnable, "K47R", 0, 1, 5, {1}}});
  // Long texts such as 63 characters for the mail server and 31 for the mail password must fit,
  // with the rest of each field zeroed; alarm address element 3 starts at 280.
  CheckTexts(SectionId::Smtp, {{FieldId::SmtpMailServer, "K41R", 0, std::string(63, 's'), 8},
                               {FieldId::SmtpMailFrom, "K41R", 0, "me@example.test", 72},
                               {FieldId::SmtpDdnsProvider, "K41R", 0, "quillmoorwatch", 88},
                               {FieldId::SmtpDdnsUser, "K41R", 0, "ddnsuser", 104},
                               {FieldId::SmtpDdnsPassword, "K41R", 0, "ddnspass", 120},
                               {FieldId::SmtpAlarmAddress, "K41R", 3, "a <a@b.test>", 280},
                               {FieldId::SmtpDdnsDomain, "K41R", 0, std::string(47, 'd'), 328},
                               {FieldId::SmtpMailUser, "K41R", 0, "user", 376},
                               {FieldId::SmtpMailPassword, "K41R", 0, std::string(31, 'p'), 408}});
  // The FTP port is two bytes, least significant first.
  CheckNumbers(SectionId::Ftp, {{FieldId::FtpPort, "K41R", 0, 21, 100, {21, 0}}});
  CheckTexts(SectionId::Ftp, {{FieldId::FtpServer, "K41R", 0, std::string(31, 'f'), 4},
                              {FieldId::FtpUser, "K41R", 0, "ftpuser", 36},
                              {FieldId::FtpPassword, "K41R", 0, "ftppass", 52},
                              {FieldId::FtpDirectory, "K41R", 0, "/upload", 68}});
}

TEST(SectionFields, SystemSntpRs485) {
  // Both families keep the title at SYSTEM byte 20, and K47R accepts an eight-character title.
  CheckTexts(SectionId::System, {{FieldId::SystemTitle, "K41R", 0, "FRONT", 20},
                                 {FieldId::SystemTitle, "K47R", 0, "EIGHTCHR", 20}});
  // Zone hour and minute are single signed bytes: -12 is stored as 0xF4 and -30 as 0xE2. -12 is
  // the lowest hour the refusal test accepts.
  CheckNumbers(SectionId::Sntp, {{FieldId::SntpZoneHour, "K47R", 0, -12, 2, {0xF4}},
                                 {FieldId::SntpZoneHour, "K47R", 0, 13, 2, {13}},
                                 {FieldId::SntpZoneMinute, "K47R", 0, -30, 3, {0xE2}},
                                 {FieldId::SntpZoneIndex, "K47R", 0, 74, 5, {74}},
                                 {FieldId::SntpCorrectionMode, "P20T", 0, 1, 6, {1}}});
  CheckTexts(SectionId::Sntp, {{FieldId::SntpServer, "K47R", 0, std::string(27, 'n'), 8}});
  // RS485 bus ids take one byte per element, so element 15 lands at 27. The baud rate 9600
  // (0x2580) is four bytes, least significant first.
  CheckNumbers(SectionId::Rs485, {{FieldId::Rs485BusId, "K41R", 15, 7, 27, {7}},
                                  {FieldId::Rs485Device, "K41R", 0, 1, 28, {1}},
                                  {FieldId::Rs485Protocol, "K41R", 2, 1, 46, {1}},
                                  {FieldId::Rs485BaudRate, "K41R", 1, 9600, 64, {0x80, 0x25, 0, 0}}});
  // On K47R the two channel names start at bytes 44 and 52.
  CheckTexts(SectionId::Rs485, {{FieldId::Rs485Channel1Name, "K47R", 0, "CH1", 44},
                                {FieldId::Rs485Channel2Name, "K47R", 0, "ABC", 52}});
}

TEST(SectionFields, AlarmAndPeripherals) {
  // The alarm duration takes a position in a code list and stores that position's code. Position 5
  // on K47R stores 0xFFFF, position 4 on H63N stores 0x0708, and position 3 on K45R stores 40.
  CheckNumbers(SectionId::Alarm, {{FieldId::AlarmPostPictures, "K41R", 0, 10, 2, {10}},
                                  {FieldId::AlarmTrigger, "K41R", 0, 3, 3, {3}},
                                  {FieldId::AlarmPictureSize, "K47R", 0, 3, 5, {3}},
                                  {FieldId::AlarmDuration, "K47R", 0, 5, 6, {0xFF, 0xFF}},
                                  {FieldId::AlarmDuration, "H63N", 0, 4, 6, {0x08, 0x07}},
                                  {FieldId::AlarmDuration, "K45R", 0, 3, 6, {40, 0}},
                                  {FieldId::AlarmInput, "K41R", 15, 1, 23, {1}},
                                  {FieldId::AlarmVideoSource, "K47R", 0, 0x0A, 9, {0x0A}}});
  // Peripheral baud rate is coded as well: element 0 at position 6 stores 0x01C200, and element 1
  // at position 2 stores 0x2580, each as four bytes, least significant first.
  CheckNumbers(SectionId::Peri, {{FieldId::PeriModel, "K47R", 1, 25, 3, {25}},
                                 {FieldId::PeriBaudRate, "K47R", 0, 6, 4, {0x00, 0xC2, 0x01, 0}},
                                 {FieldId::PeriBaudRate, "K47R", 1, 2, 8, {0x80, 0x25, 0, 0}},
                                 {FieldId::PeriBusId, "K47R", 1, 200, 13, {200}}});
}

TEST(SectionFields, RecorderLiveAndRecording) {
  // Most live fields take one byte per channel element, for example brightness element 3 at 7 and
  // hue element 15 at 51. A motion row element is channel * 12 + row, two bytes each from 388:
  // element 23 is at 388 + 46 = 434 and element 191 at 388 + 382 = 770.
  CheckNumbers(SectionId::DvrLive, {{FieldId::LiveBrightness, "K41R", 3, 128, 7, {128}},
                                    {FieldId::LiveContrast, "K41R", 0, 1, 20, {1}},
                                    {FieldId::LiveHue, "K41R", 15, 2, 51, {2}},
                                    {FieldId::LiveSaturation, "K41R", 1, 3, 53, {3}},
                                    {FieldId::LiveCovert, "K41R", 2, 1, 86, {1}},
                                    {FieldId::LiveMotionDetect, "K41R", 15, 1, 323, {1}},
                                    {FieldId::LiveDetectLs, "K41R", 0, 4, 324, {4}},
                                    {FieldId::LiveDetectSs, "K41R", 0, 5, 340, {5}},
                                    {FieldId::LiveDetectTs, "K41R", 0, 6, 356, {6}},
                                    {FieldId::LiveDetectRe, "K41R", 0, 7, 372, {7}},
                                    // Big-endian rows: channel 0 row 0, channel 1 row 11, channel 15 row 11.
                                    {FieldId::LiveMotionRow, "K41R", 0, 0x0102, 388, {1, 2}},
                                    {FieldId::LiveMotionRow, "K41R", 23, 0x8001, 434, {0x80, 0x01}},
                                    {FieldId::LiveMotionRow, "K41R", 191, 0xFFFE, 770, {0xFF, 0xFE}}});
  // A six-character title fills its field without a terminator.
  CheckTexts(SectionId::DvrLive, {{FieldId::LiveTitle, "K41R", 15, "CAM16", 206},
                                  {FieldId::LiveTitle, "K41R", 0, "CAMERA", 116},
                                  {FieldId::LiveTitle, "K43R", 15, "Gate 7", 206}});
  // Timer values are stored low byte first, so 8 * 256 + 30 becomes 30, 8, and 23 * 256 + 59
  // becomes 59, 23.
  CheckNumbers(SectionId::DvrRec, {{FieldId::RecChannel, "K41R", 15, 1, 35, {1}},
                                   {FieldId::RecTimerOn, "K41R", 6, 1, 93, {1}},
                                   {FieldId::RecTimerStart, "K41R", 0, 8 * 256 + 30, 94, {30, 8}},
                                   {FieldId::RecTimerEnd, "K41R", 6, 23 * 256 + 59, 120, {59, 23}}});
}

TEST(SectionFields, ImageSizeBlock) {
  // Image size fields are coded too: bit rate position 6 stores 153, and quality position 2 stores
  // 70.
  CheckNumbers(SectionId::ImageSize, {{FieldId::ImageVideoType, "K41R", 0, 4, 2, {4}},
                                      {FieldId::ImageBitRate, "K41R", 0, 6, 4, {153, 0}},
                                      {FieldId::ImageQuality, "K47R", 0, 2, 11, {70}}});
}

// Values outside a field's range, texts over its limit and indexes outside it change nothing.
TEST(SectionFields, RefusedWritesChangeNothing) {
  struct Refused {
    SectionId section;
    FieldId id;
    std::string_view product;
    std::int64_t value;
    int index;
  };
  // Most rows sit just past an accepted value. Port 0 and 65536 fall outside 1-65535, max users 6
  // is over 5, and user level element 5 is past element 4. Zone hour -13, zone index 75, zero post
  // pictures and alarm input element -1 are also out of range. The INF and online rows are refused
  // even for the value 1.
  constexpr Refused kNumbers[] = {
      {SectionId::Ip, FieldId::IpWebPort, "K41R", 0, 0},          {SectionId::Ip, FieldId::IpWebPort, "K41R", 65536, 0},
      {SectionId::Secure, FieldId::SecureMaxUsers, "K41R", 6, 0}, {SectionId::Secure, FieldId::SecureUserLevel, "K41R", 1, 5},
      {SectionId::Sntp, FieldId::SntpZoneHour, "K47R", -13, 0},   {SectionId::Sntp, FieldId::SntpZoneIndex, "K47R", 75, 0},
      {SectionId::Alarm, FieldId::AlarmPostPictures, "K41R", 0, 0}, {SectionId::Alarm, FieldId::AlarmInput, "K41R", 1, -1},
      {SectionId::Inf, FieldId::InfCapability, "K41R", 1, 0},     {SectionId::Online, FieldId::OnlineQuality, "K41R", 1, 0},
      // Only bits 0-3 are video sources; positions outside N.O., N.C. and OFF are no input mode.
      {SectionId::Alarm, FieldId::AlarmVideoSource, "K47R", 16, 0}, {SectionId::Alarm, FieldId::AlarmVideoSource, "P20T", 255, 0},
      {SectionId::Alarm, FieldId::AlarmInput, "K41R", -1, 0},     {SectionId::Alarm, FieldId::AlarmInput, "K41R", 3, 0},
      {SectionId::Alarm, FieldId::AlarmInput, "K45R", 7, 15},
  };
  // Each refused write must leave its random image exactly as it was.
  for (const auto& r : kNumbers) {
    Bytes image = Random(r.section, 9);
    const Bytes before = image;
    EXPECT_FALSE(WriteNumber(image, r.id, Device(r.product), r.value, r.index)) << int(r.id) << " " << r.value;
    EXPECT_EQ(image, before) << int(r.id);
  }

  Bytes ftp = Random(SectionId::Ftp, 4);
  const Bytes before = ftp;
  const SectionDevice dvr = Device("K41R");
  // FtpServer accepts 31 characters, so 32 are refused, and a text with an embedded NUL is refused
  // too.
  EXPECT_FALSE(WriteText(ftp, FieldId::FtpServer, dvr, std::string(32, 'x')));
  EXPECT_FALSE(WriteText(ftp, FieldId::FtpUser, dvr, std::string("a\0b", 3)));
  // Writing a text field as a number, or a number field as text, is refused.
  EXPECT_FALSE(WriteNumber(ftp, FieldId::FtpServer, dvr, 1));
  EXPECT_FALSE(WriteText(ftp, FieldId::FtpPort, dvr, "21"));
  Bytes live = Random(SectionId::DvrLive, 5);
  const Bytes liveBefore = live;
  // Seven characters do not fit the six-byte title.
  EXPECT_FALSE(WriteText(live, FieldId::LiveTitle, dvr, "CAMERA7"));
  EXPECT_EQ(live, liveBefore);
  // An image one byte shorter than the FTP section is refused for both writing and reading.
  Bytes shortFtp(ftp.begin(), ftp.end() - 1);
  EXPECT_FALSE(WriteText(shortFtp, FieldId::FtpUser, dvr, "u"));
  EXPECT_FALSE(ReadText(shortFtp, FieldId::FtpUser, dvr));
  // None of the refused calls changed the FTP image.
  EXPECT_EQ(ftp, before);
}

// A reader takes at most the field: a full field has no terminator.
TEST(SectionFields, FullTextFieldsReadWithoutTerminator) {
  Bytes ftp = Zeroed(SectionId::Ftp);
  // Bytes 36-67 all hold 'u', so the user and password fields are both full, with no terminator
  // between them.
  std::fill(ftp.begin() + 36, ftp.begin() + 68, BYTE('u'));
  // The reader stops at the 16-byte width instead of running into the password field.
  EXPECT_EQ(ReadText(ftp, FieldId::FtpUser, Device("K41R")), std::string(16, 'u'));
  EXPECT_EQ(ReadText(ftp, FieldId::FtpPassword, Device("K41R")), std::string(16, 'u'));
}

// Codes outside the lists read as the list's fallback; positions outside write the first code, except
// where the list refuses them (the alarm input).
TEST(SectionFields, CodeListsReadAndWritePositions) {
  struct Coded {
    SectionId section;
    FieldId id;
    std::string_view product;
    std::size_t at;
    Bytes stored;
    std::int64_t position;
  };
  // K41R reads duration code 7 as position 0 and code 20 as position 2. P20T reads 0x0708 as
  // position 4, and the alarm input reads code 9 as position 2.
  const Coded kCases[] = {{SectionId::Alarm, FieldId::AlarmDuration, "K41R", 6, {7, 0}, 0},
                          {SectionId::Alarm, FieldId::AlarmDuration, "K41R", 6, {20, 0}, 2},
                          {SectionId::Alarm, FieldId::AlarmDuration, "K47R", 6, {5, 0}, 0},
                          {SectionId::Alarm, FieldId::AlarmDuration, "P20T", 6, {0x08, 0x07}, 4},
                          {SectionId::Alarm, FieldId::AlarmInput, "K41R", 8, {9}, 2},
                          {SectionId::Peri, FieldId::PeriBaudRate, "K47R", 4, {0xB0, 0x04, 0, 0}, 0},
                          {SectionId::ImageSize, FieldId::ImageQuality, "K41R", 11, {40}, 0}};
  for (const auto& c : kCases) {
    Bytes image = Zeroed(c.section);
    std::copy(c.stored.begin(), c.stored.end(), image.begin() + static_cast<std::ptrdiff_t>(c.at));
    const SectionDevice device = Device(c.product);
    EXPECT_EQ(ReadNumber(image, c.id, device), c.position) << int(c.id) << " " << c.product;
    // ReadCode returns the stored bytes as a little-endian number, whatever the list holds.
    EXPECT_EQ(ReadCode(image, c.id, device), LoadLittleEndian(c.stored)) << int(c.id);
  }

  Bytes alarm = Zeroed(SectionId::Alarm);
  // Position 9 lies outside K41R's list, so the first code, 5, is written.
  ASSERT_TRUE(WriteNumber(alarm, FieldId::AlarmDuration, Device("K41R"), 9));
  EXPECT_EQ(alarm[6], 5);
  // Position -1 writes K47R's first code, 3.
  ASSERT_TRUE(WriteNumber(alarm, FieldId::AlarmDuration, Device("K47R"), -1));
  EXPECT_EQ(alarm[6], 3);
  Bytes peri = Zeroed(SectionId::Peri);
  // Element 1 is bytes 8-11, where position 7 stores 0x0960, least significant byte first.
  ASSERT_TRUE(WriteNumber(peri, FieldId::PeriBaudRate, Device("K47R"), 7, 1));
  EXPECT_EQ(Bytes(peri.begin() + 8, peri.begin() + 12), (Bytes{0x60, 0x09, 0, 0}));
}

// Flags read 1 as yes and every other value as no; yes writes 1.
TEST(SectionFields, FlagsReadOnlyOneAsYes) {
  Bytes live = Zeroed(SectionId::DvrLive);
  // LiveCovert element i sits at byte 84 + i.
  live[84] = 1;
  live[85] = 2;
  live[86] = 0xFF;
  const SectionDevice dvr = Device("K43R");
  EXPECT_EQ(ReadNumber(live, FieldId::LiveCovert, dvr, 0), 1);
  EXPECT_EQ(ReadNumber(live, FieldId::LiveCovert, dvr, 1), 0);
  EXPECT_EQ(ReadNumber(live, FieldId::LiveCovert, dvr, 2), 0);
  // A yes given as 5 is stored as 1.
  ASSERT_TRUE(WriteNumber(live, FieldId::LiveCovert, dvr, 5, 1));
  EXPECT_EQ(live[85], 1);
  ASSERT_TRUE(WriteNumber(live, FieldId::LiveCovert, dvr, 0, 2));
  EXPECT_EQ(live[86], 0);
}

}  // namespace
}  // namespace tavix::sections::test
