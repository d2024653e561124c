/*
 * Checks how LoadPagesFromConfig turns raw section bytes into the values a ConfigSnapshot holds.
 * Each test builds a Sections helper for one model and firmware, writes bytes at fixed offsets
 * into the kernel object's sections, then loads a snapshot and compares its fields. The cases
 * cover byte order, text fields that fill their space, firmware- and model-dependent layouts, and
 * stored codes that become list positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/kernel_object.h"
#include "net/scoped_kernel_object.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/sheet/section_set.h"

using namespace tavix::sysdlg;
using namespace std::string_view_literals;

namespace {

// The sections of a device of this model and firmware, as the tests fill them byte by byte.
class Sections {
 public:
  // The product ID and firmware are set before any load, because the loader picks layouts and
  // gates from them; the same bytes give different snapshots for K41R, K47R and H61N.
  Sections(const char* productId, const char* firmware) {
    app->str_ProductID.set(productId);
    app->str_FWVersion.set(firmware);
  }
  // Copies exactly bytes.size() bytes with no bounds check. A plain literal passed here stops at
  // its first zero byte, so literals that contain \x00 carry the sv suffix to keep their zeros.
  void put(BYTE* section, std::size_t offset, std::string_view bytes) {
    std::memcpy(section + offset, bytes.data(), bytes.size());
  }
  // Each call builds a fresh SectionSet over the same kernel object, so a test can change bytes
  // and load again.
  ConfigSnapshot load() {
    SectionSet sections(*app);
    return LoadPagesFromConfig(sections, *app);
  }
  tavix::test::ScopedKernelObject app;
};

TEST(ConfigSnapshot, AddressesAreBigEndianAndNumbersLittleEndian) {
  Sections s("K41R", "1046");
  // Offsets 4..7, 8..11 and 12..15 hold the addresses high byte first, so C0 A8 01 14 reads as
  // 0xC0A80114. The port at 16..17 is low byte first: 0x90 0x1F gives 0x1F90 = 8080.
  s.put(s.app->cfg_IP, 4, "\xC0\xA8\x01\x14" "\xFF\xFF\xFF\x00" "\xC0\xA8\x01\x01" "\x90\x1F"sv);
  s.app->cfg_IP[22] = 2;
  // Byte 3 is the automatic-DNS switch, and bytes 4..7 are the server address, again high byte
  // first.
  s.put(s.app->cfg_DNS, 3, "\x01\x08\x08\x04\x04");
  // 0x15 0x00 low byte first is 21.
  s.put(s.app->cfg_FTP, 100, "\x15\x00"sv);
  const ConfigSnapshot snap = s.load();
  EXPECT_EQ(snap.serverIp, 0xC0A80114u);
  EXPECT_EQ(snap.netMask, 0xFFFFFF00u);
  EXPECT_EQ(snap.gateway, 0xC0A80101u);
  EXPECT_EQ(snap.webPort, 8080);
  EXPECT_EQ(snap.ipType, 2);
  EXPECT_EQ(snap.dnsAuto, 1);
  EXPECT_EQ(snap.dnsServer, 0x08080404u);
  EXPECT_EQ(snap.ftpPort, 21);
}

// An FTP text that fills its whole field with no terminator loads as empty, while one a byte
// shorter loads intact. The mail server text is cut to 63 of its 64 bytes instead, and the loader
// writes the zero into the section itself at byte 8 + 63 = 71.
TEST(ConfigSnapshot, OverLongFtpTextsAreEmptyAndMailTextsAreEnded) {
  Sections s("K41R", "1046");
  std::memset(s.app->cfg_FTP + 4, 's', 32);   // server: all 32 bytes
  s.put(s.app->cfg_FTP, 36, "fifteen-chars!!");  // user: 15, fits
  std::memset(s.app->cfg_FTP + 52, 'p', 16);  // password: 16
  std::memset(s.app->cfg_FTP + 68, 'd', 31);  // directory: 31, fits
  std::memset(s.app->cfg_SMTP + 8, 'm', 64);  // mail server without its end
  const ConfigSnapshot snap = s.load();
  EXPECT_EQ(snap.ftpServer, "");
  EXPECT_EQ(snap.ftpUser, "fifteen-chars!!");
  EXPECT_EQ(snap.ftpPassword, "");
  EXPECT_EQ(snap.ftpDirectory, std::string(31, 'd'));
  EXPECT_EQ(snap.mailServer, std::string(63, 'm'));
  EXPECT_EQ(s.app->cfg_SMTP[71], 0);
}

TEST(ConfigSnapshot, MailFromTakesItsExtensionOnNewerFirmware) {
  struct Case {
    const char* productId;
    const char* firmware;
    std::string_view field;
    // A captureless lambda converts to this function pointer and picks which section holds the
    // extension bytes.
    BYTE* (*extension)(KernelObject&);
    std::size_t at;
    const char* want;
  };
  const Case kCases[] = {
      {"K41R", "1027", "abcdefghijklmno", [](KernelObject& a) { return a.cfg_SNTP; }, 8, "abcdefghijklmnopqr@x.test"},
      {"K41R", "1026", "abcdefghijklmno", [](KernelObject& a) { return a.cfg_SNTP; }, 8, "abcdefghijklmno"},
      {"H61N", "1003", "abcdefghijklmno", [](KernelObject& a) { return a.cfg_SYSTEM; }, 4, "abcdefghijklmnopqr@x.test"},
      {"P20T", "1003", "short@x.test", [](KernelObject& a) { return a.cfg_SYSTEM; }, 4, "short@x.test"},
  };
  for (const auto& c : kCases) {
    Sections s(c.productId, c.firmware);
    s.put(s.app->cfg_SMTP, 72, c.field);
    s.put(c.extension(*s.app), c.at, "pqr@x.test");
    EXPECT_EQ(s.load().mailFrom, c.want) << c.productId << " " << c.firmware << " " << c.field;
  }
}

// The DDNS provider key at SMTP offset 88 maps to its list position. "statdns" needs capability
// bit 0x200, and unknown or empty keys give -1.
TEST(ConfigSnapshot, ProviderQualityAndPeripheralsAreListPositions) {
  struct Provider {
    const char* key;
    DWORD capability;
    int want;
  };
  constexpr Provider kProviders[] = {{"custom", 0, 0}, {"dyndns", 0, 1},     {"statdns", 0x200, 2},
                                     {"other", 0, -1}, {"other", 0x200, -1}, {"", 0x80, -1}};
  for (const auto& p : kProviders) {
    Sections s("K47R", "1010");
    s.app->dw_Capability = p.capability;
    s.put(s.app->cfg_SMTP, 88, p.key);
    EXPECT_EQ(s.load().ddnsProviderIndex, p.want) << p.key << " " << p.capability;
  }
  struct Quality {
    BYTE stored;
    int want;
  };
  // Stored quality 1..49 maps to 0, 50..69 to 1 and 70..100 to 2. Out-of-range 0 and 101 fall back
  // to 0.
  constexpr Quality kQualities[] = {{1, 0}, {49, 0}, {50, 1}, {69, 1}, {70, 2}, {100, 2}, {0, 0}, {101, 0}};
  for (const auto& q : kQualities) {
    Sections s("K47R", "1010");
    s.app->cfg_ImageSize[11] = q.stored;
    EXPECT_EQ(s.load().qualityIndex, q.want) << int(q.stored);
  }
  Sections s("K47R", "1010");
  s.app->cfg_ImageSize[2] = 4;
  s.put(s.app->cfg_PERI, 2, "\x19\x03");                            // models 25 and 3
  // Baud rates are four bytes, low byte first: 00 4B 00 00 is 0x4B00 = 19200, which is list
  // position 3. A rate of 1 has no position, so it gives -1.
  s.put(s.app->cfg_PERI, 4, "\x00\x4b\x00\x00\x01\x00\x00\x00"sv);  // 19200, then 1
  s.put(s.app->cfg_PERI, 12, "\x07\x09");
  const ConfigSnapshot snap = s.load();
  EXPECT_EQ(snap.videoTypeIndex, 1);
  EXPECT_EQ(snap.peripherals[0].modelIndex, 10);
  EXPECT_EQ(snap.peripherals[1].modelIndex, 3);
  EXPECT_EQ(snap.peripherals[0].baudIndex, 3);
  EXPECT_EQ(snap.peripherals[1].baudIndex, -1);  // a rate the list cannot show
  EXPECT_EQ(snap.peripherals[0].busId, 7);
  EXPECT_EQ(snap.peripherals[1].busId, 9);
}

TEST(ConfigSnapshot, TitlesChannelNamesAndTimerRowsByFamily) {
  struct Case {
    const char* productId;
    const char* firmware;
    const char* title;
    const char* channel1;
  };
  // K41R 1046 keeps only the first 8 title characters, and K47R 1010 keeps the full title plus a
  // 3-character channel name. K47R 1009 and H61N give neither.
  constexpr Case kCases[] = {{"K41R", "1046", "Warehous", ""},
                             {"K47R", "1010", "Warehouse door", "Gat"},
                             {"K47R", "1009", "", ""},
                             {"H61N", "1046", "", ""}};
  for (const auto& c : kCases) {
    Sections s(c.productId, c.firmware);
    s.put(s.app->cfg_SYSTEM, 20, "Warehouse door");
    s.put(s.app->cfg_RS485, 44, "Gate");
    s.app->cfg_DVRREC[87] = 1;
    // Bytes 94..95 are read low byte first: 0x1E, 0x08 gives 8 * 256 + 30 = 2078. Only K41R reads
    // this timer row.
    s.put(s.app->cfg_DVRREC, 94, "\x1e\x08");
    const ConfigSnapshot snap = s.load();
    EXPECT_EQ(snap.title, c.title) << c.productId << c.firmware;
    EXPECT_EQ(snap.channel1Name, c.channel1) << c.productId << c.firmware;
    const bool dvr = std::string_view(c.productId) == "K41R";
    EXPECT_EQ(snap.timerOn[0], dvr ? 1 : 0) << c.productId;
    EXPECT_EQ(snap.timerStart[0], dvr ? 8 * 256 + 30 : 0) << c.productId;
  }
}

TEST(ConfigSnapshot, AlarmAndTimeServerValues) {
  Sections s("K47R", "1010");
  s.put(s.app->cfg_ALARM, 2, "\x03\x02\x00\x01\x1e\x00\x00\x05"sv);
  // SNTP byte 5 becomes the zone, 0x10 = 16, and byte 6 the mode.
  s.put(s.app->cfg_SNTP, 5, "\x10\x01");
  const ConfigSnapshot snap = s.load();
  EXPECT_EQ(snap.postCountIndex, 2);
  EXPECT_EQ(snap.alarmTrigger, 2);
  EXPECT_EQ(snap.alarmPictureSize, 1);
  EXPECT_EQ(snap.alarmDurationIndex, 2);
  EXPECT_EQ(snap.alarmVideoSource, 5);
  EXPECT_EQ(snap.zoneIndex, 16);
  EXPECT_EQ(snap.sntpMode, 1);
  EXPECT_EQ(snap.noServer, 1);
  // noServer is 1 while the server text at SNTP offset 8 is empty and drops to 0 once a name is
  // written there.
  s.put(s.app->cfg_SNTP, 8, "time.example.test");
  EXPECT_EQ(s.load().noServer, 0);
}

}  // namespace
