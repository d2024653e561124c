/*
 * Tests CRtpHeader, which reads a frame header in one of two layouts chosen by m_fNewHeader, fills
 * a SocketFrameInfo, and then acts on what it read. The new layout has a 16-bit marker that must
 * be 1, a 16-bit frame length, a channel byte, a displayed-channel byte and a 16-bit flags word,
 * with the optional fields following in flag order. The old layout has a 32-bit mask with its
 * fields in mask-bit order. ParseFrame returns accepted, truncated (headerLength then gives at
 * least the bytes needed), or rejected (nothing written). On acceptance the parser updates the
 * alarm word and kind, the alarm sound and recording, motion channel selection, the device clock,
 * the backup notice and the camera state, all seen through StreamStateFixture and streamHooks.
 */
#include "stream/rtp_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ptz/ptz_slave_list.h"
#include "stream/stream_messages.h"
#include "stream_test_support.h"

using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_VALID;

namespace tavix::stream::test {
namespace {

struct Parsed {
  HeaderParse result;
  int headerLength;
  SocketFrameInfo info;
};

// A headerLength still equal to this after a call shows that the parser did not write it.
constexpr int kUnwritten = -12345;

Parsed ParseWith(CRtpHeader& parser, const std::vector<BYTE>& bytes) {
  Parsed p{HeaderParse::kAccepted, kUnwritten, {}};
  // The parser never produces this length, so it stays only when the record was left untouched.
  p.info.dwFrameLength = 0xDEADBEEF;  // shows whether the record was written
  p.result = parser.ParseFrame(bytes, &p.headerLength, &p.info);
  return p;
}

class RtpHeaderTest : public ::testing::Test {
 protected:
  void UseNewLayout(bool on) { parser.m_fNewHeader = on ? 1 : 0; }
  void Model(const std::string& model) { fixture.app().str_ProductID = model; }
  // Picks the alarm-sound posts out of the main window's message log, whose lParam says start or
  // stop.
  std::vector<PostedMessage> AlarmAudioPosts() {
    std::vector<PostedMessage> out;
    for (const auto& m : fixture.mainWindow().messages())
      if (m.msg == WM_POSTALARMAUDIO) out.push_back(m);
    return out;
  }
  int RefreshPosts() {
    int n = 0;
    for (const auto& m : fixture.mainWindow().messages()) n += m.msg == WM_REFRESH_INDICATOR;
    return n;
  }

  StreamStateFixture fixture;
  CRtpHeader parser;
};

// ---- New layout, field by field ----

TEST_F(RtpHeaderTest, NewLayoutWithoutOptionalFieldsIsEightBytes) {
  UseNewLayout(true);
  // Channel comes from the low nibble (0xA3 gives 3) and the displayed channel from the high
  // nibble (0x5C gives 5). With a flags word of 0 the header is 8 bytes, and the trailing FF D8 is
  // not consumed.
  const auto bytes = Bytes().u16(1).u16(4321).u8(0xA3).u8(0x5C).u16(0).u8(0xFF).u8(0xD8).data;
  const Parsed p = ParseWith(parser, bytes);
  ASSERT_EQ(p.result, HeaderParse::kAccepted);
  EXPECT_EQ(p.headerLength, 8);
  EXPECT_EQ(p.info.dwHeaderLength, 8u);
  EXPECT_EQ(p.info.dwFrameLength, 4321u);
  EXPECT_EQ(p.info.bChannel, 3);
  EXPECT_EQ(p.info.bShowChannel, 5);
  EXPECT_EQ(p.info.dwTimeStamp, 0u);
  EXPECT_EQ(p.info.dwMask, 0u);
  EXPECT_EQ(p.info.bNoPicture, 0);
}

TEST_F(RtpHeaderTest, NewLayoutReadsEveryOptionalFieldInOrder) {
  UseNewLayout(true);
  const auto bytes = Bytes()
                         .u16(1)
                         .u16(5000)
                         .u8(0x02)
                         .u8(0x70)
                         .u16(0x0002 | 0x0004 | 0x0008 | 0x0020 | 0x0040 | 0x0080 | 0x0100 | 0x2000)
                         .u16(0x0011)  // motion
                         .u16(0x0022)  // alarm
                         .u16(0x0044)  // video loss
                         .u32(200)     // time stamp in 5 ms units
                         .u32(PackDeviceTime(2026, 12, 12, 14, 30, 59))
                         .text16("Front door\0\0\0\0\0")
                         .u8(0x9A)                    // extra
                         .u8(0x32).u8(0x77).u16(0x3F)  // extension: size, R.E.T.R., camera, no picture, notice, channel 16
                         .u8(1)                       // size flag
                         .u8(1)                       // R.E.T.R.
                         .u8(0x83)                    // camera state
                         .data;
  const Parsed p = ParseWith(parser, bytes);
  ASSERT_EQ(p.result, HeaderParse::kAccepted);
  // The parts add up to 46 bytes, which is the whole buffer, so no field is skipped or read twice.
  EXPECT_EQ(p.headerLength, 8 + 2 + 2 + 2 + 4 + 4 + 16 + 1 + 4 + 3);
  EXPECT_EQ(static_cast<std::size_t>(p.headerLength), bytes.size());
  EXPECT_EQ(p.info.dwFrameLength, 5000u);
  EXPECT_EQ(p.info.bChannel, 2);
  EXPECT_EQ(p.info.bShowChannel, 16);  // the extension overrides the header's 7
  EXPECT_EQ(p.info.wMotionDetect, 0x0011);
  EXPECT_EQ(p.info.wAlarmInput, 0x0022);
  EXPECT_EQ(p.info.wVideoLoss, 0x0044);
  // 200 units of 5 ms give 1000 ms.
  EXPECT_EQ(p.info.dwTimeStamp, 1000u);
  EXPECT_EQ(p.info.stFrameTime.wYear, 2026);
  EXPECT_EQ(p.info.stFrameTime.wMonth, 12);
  EXPECT_EQ(p.info.stFrameTime.wDay, 12);
  EXPECT_EQ(p.info.stFrameTime.wHour, 14);
  EXPECT_EQ(p.info.stFrameTime.wMinute, 30);
  EXPECT_EQ(p.info.stFrameTime.wSecond, 59);
  EXPECT_STREQ(p.info.szTitle, "Front door");
  EXPECT_EQ(parser.CurrentTitle(), "Front door");
  EXPECT_EQ(p.info.bExtra, 0x9A);
  EXPECT_EQ(p.info.bSizeFlag, 1);
  EXPECT_EQ(p.info.bNoPicture, 1);
  EXPECT_EQ(p.info.wStatus, 0);
}

TEST_F(RtpHeaderTest, NewLayoutExtensionWithoutItsMarkerConsumesNothing) {
  UseNewLayout(true);
  // The byte after the flags word is 0xFF, not the 0x32 that starts an extension, so no extension
  // bytes are consumed.
  const auto bytes = Bytes().u16(1).u16(10).u8(0).u8(0).u16(0x2000).u8(0xFF).u8(0xD8).data;
  const Parsed p = ParseWith(parser, bytes);
  ASSERT_EQ(p.result, HeaderParse::kAccepted);
  EXPECT_EQ(p.headerLength, 8);
}

TEST_F(RtpHeaderTest, NewLayoutCutJustBeforeItsExtensionMarkerWaitsForTheMarker) {
  UseNewLayout(true);
  const Parsed p = ParseWith(parser, Bytes().u16(1).u16(10).u8(0).u8(0).u16(0x2000).data);
  ASSERT_EQ(p.result, HeaderParse::kTruncated);
  // Nine bytes are needed to see whether the marker byte is there.
  EXPECT_EQ(p.headerLength, 9);
}

TEST_F(RtpHeaderTest, NewLayoutIgnoresUnknownFlagBits) {
  UseNewLayout(true);
  // Bits 0x1, 0x10 and 0x4000 take no bytes in the new layout.
  const Parsed p = ParseWith(parser, Bytes().u16(1).u16(10).u8(0).u8(0).u16(0x0001 | 0x0010 | 0x4000).data);
  ASSERT_EQ(p.result, HeaderParse::kAccepted);
  EXPECT_EQ(p.headerLength, 8);
}

struct TimeStampCase {
  std::uint32_t raw;
  bool newLayout;
  std::uint32_t want;
};
// The new layout gives 0 for raw values from 0x33333333 up. The old layout multiplies modulo 2^32:
// 0xFFFFFFFF × 5 = 5 × 2^32 − 5, which leaves 0xFFFFFFFB.
constexpr TimeStampCase kTimeStamps[] = {
    {0, true, 0},
    {200, true, 1000},
    {0x33333332, true, 0xFFFFFFFA},
    {0x33333333, true, 0},  // would not fit after the multiplication by 5
    {0xFFFFFFFF, true, 0},
    {200, false, 1000},
    {0x33333333, false, 0xFFFFFFFF},
    {0x40000000, false, 0x40000000},  // 5 x 2^30 wraps modulo 2^32
    {0xFFFFFFFF, false, 0xFFFFFFFB},
};

TEST_F(RtpHeaderTest, TimeStampCountsFiveMillisecondUnits) {
  for (const auto& c : kTimeStamps) {
    UseNewLayout(c.newLayout);
    // The old layout's mask also uses bit 0x20 for the time stamp, followed directly by its 32
    // bits.
    const auto bytes = c.newLayout ? Bytes().u16(1).u16(10).u8(0).u8(0).u16(0x0020).u32(c.raw).data
                                   : Bytes().u32(0x0020).u32(c.raw).data;
    const Parsed p = ParseWith(parser, bytes);
    ASSERT_EQ(p.result, HeaderParse::kAccepted);
    EXPECT_EQ(p.info.dwTimeStamp, c.want) << std::hex << c.raw << " new=" << c.newLayout;
  }
}

TEST_F(RtpHeaderTest, NewLayoutRejectsAMarkerOtherThanOne) {
  UseNewLayout(true);
  // The device clock is zeroed first, so any write by a rejected header would change wYear.
  fixture.app().st_DeviceTime.set(SYSTEMTIME{});
  for (unsigned marker : {0u, 2u, 0x0100u, 0xFFFFu}) {
    // Apart from the marker the header is valid, with an alarm word of 1 and a device time, so
    // each check below shows a field that was not acted on.
    const auto bytes = Bytes().u16(marker).u16(10).u8(0).u8(0).u16(0x0004 | 0x0040).u16(1).u32(0x12345678).data;
    const Parsed p = ParseWith(parser, bytes);
    EXPECT_EQ(p.result, HeaderParse::kRejected) << marker;
    EXPECT_EQ(p.headerLength, kUnwritten);
    EXPECT_EQ(p.info.dwFrameLength, 0xDEADBEEFu);
    EXPECT_EQ(parser.m_wAlarmData, 0);
    EXPECT_EQ(parser.m_RTPH_Struct.dwFrameLength, 0u);
  }
  EXPECT_EQ(fixture.app().st_DeviceTime.get().wYear, 0);
}

TEST_F(RtpHeaderTest, ParseAlwaysReturnsOne) {
  UseNewLayout(true);
  const auto bytes = Bytes().u16(7).u16(10).u8(0).u8(0).u16(0).data;
  int length = kUnwritten;
  SocketFrameInfo info;
  // Parse returns 1 even for marker 7, which ParseFrame would reject; only length staying
  // unwritten shows the refusal.
  EXPECT_EQ(parser.Parse(bytes.data(), bytes.size(), &length, &info), 1);
  EXPECT_EQ(length, kUnwritten);
}

TEST_F(RtpHeaderTest, P20TLengthFieldCountsTheHeader) {
  UseNewLayout(true);
  Model("P20T");
  const auto bytes = Bytes()
                         .u16(1)
                         .u16(1000)
                         .u8(0)
                         .u8(0)
                         .u16(0x0002 | 0x0004 | 0x0020 | 0x0040)
                         .u16(0)
                         .u16(0)
                         .u32(1)
                         .u32(PackDeviceTime(2026, 1, 1, 0, 0, 0))
                         .data;
  // For "P20T" the new layout's length field includes the 20 header bytes, so 1000 becomes 980.
  // Another model string, or the old layout, keeps 1000.
  const Parsed p = ParseWith(parser, bytes);
  ASSERT_EQ(p.headerLength, 20);
  EXPECT_EQ(p.info.dwFrameLength, 980u);
  Model("K47R");
  EXPECT_EQ(ParseWith(parser, bytes).info.dwFrameLength, 1000u);
  Model("P20T");
  UseNewLayout(false);
  EXPECT_EQ(ParseWith(parser, Bytes().u32(0x0001).u32(1000).data).info.dwFrameLength, 1000u);
}

// ---- Old layout, field by field ----

TEST_F(RtpHeaderTest, OldLayoutReadsEveryMaskFieldInOrder) {
  UseNewLayout(false);
  // Mask bits 0x800, 0x1000 and 0x8000 (used in the next test) add no bytes. The fields come to 4
  // + 4 + 16 + 2 + 1 + 1 + 4 + 1 + 2 + 2 + 2 + 1 + 4 = 44 bytes.
  const std::uint32_t mask = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0040 | 0x0080 | 0x0100 |
                             0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x2000;
  const auto bytes = Bytes()
                         .u32(mask)
                         .u32(70000)
                         .text16("Garage 0123456789")
                         .u8(1)
                         .u8(0xEE)  // R.E.T.R. and its unused byte
                         .u8(1)     // size flag
                         .u8(0x42)  // extra
                         .u32(7)
                         .u8(9)        // channel
                         .u16(0x0101)  // alarm
                         .u16(0x0202)  // motion
                         .u16(0x0404)  // video loss
                         .u8(4)        // displayed channel
                         .u32(PackDeviceTime(2007, 3, 15, 14, 25, 1))
                         .data;
  const Parsed p = ParseWith(parser, bytes);
  ASSERT_EQ(p.result, HeaderParse::kAccepted);
  EXPECT_EQ(p.headerLength, 44);
  EXPECT_EQ(p.info.dwMask, mask);
  EXPECT_EQ(p.info.dwFrameLength, 70000u);
  // A 17-character title is cut to its first 16 bytes.
  EXPECT_EQ(std::string(p.info.szTitle, 16), "Garage 012345678");
  EXPECT_EQ(parser.CurrentTitle(), "Garage 012345678");
  EXPECT_EQ(p.info.bSizeFlag, 1);
  EXPECT_EQ(p.info.bExtra, 0x42);
  // 7 units of 5 ms give 35.
  EXPECT_EQ(p.info.dwTimeStamp, 35u);
  EXPECT_EQ(p.info.bChannel, 9);
  EXPECT_EQ(p.info.wAlarmInput, 0x0101);
  EXPECT_EQ(p.info.wMotionDetect, 0x0202);
  EXPECT_EQ(p.info.wVideoLoss, 0x0404);
  EXPECT_EQ(p.info.bShowChannel, 4);
  EXPECT_EQ(p.info.bNoPicture, 1);
  EXPECT_EQ(p.info.stFrameTime.wYear, 2007);
  EXPECT_EQ(p.info.stFrameTime.wMonth, 3);
  EXPECT_EQ(p.info.stFrameTime.wDay, 15);
  EXPECT_EQ(p.info.stFrameTime.wHour, 14);
  EXPECT_EQ(p.info.stFrameTime.wMinute, 25);
  EXPECT_EQ(p.info.stFrameTime.wSecond, 1);
  EXPECT_EQ(p.info.stFrameTime.wDayOfWeek, 0);
  EXPECT_EQ(p.info.stFrameTime.wMilliseconds, 0);
}

TEST_F(RtpHeaderTest, OldLayoutWithoutLengthBitHasLengthZero) {
  UseNewLayout(false);
  // Without bit 0x1 no length is read, so the channel byte comes right after the mask and the
  // header is 5 bytes.
  const Parsed p = ParseWith(parser, Bytes().u32(0x0040 | 0x8000).u8(3).u8(0xFF).data);
  ASSERT_EQ(p.result, HeaderParse::kAccepted);
  EXPECT_EQ(p.headerLength, 5);
  EXPECT_EQ(p.info.dwFrameLength, 0u);
  EXPECT_EQ(p.info.bChannel, 3);
}

TEST_F(RtpHeaderTest, KeepsTheChannelOfTheLastAcceptedHeaderForThePainter) {
  UseNewLayout(true);
  // The second header uses marker 2 and is rejected.
  ParseWith(parser, Bytes().u16(1).u16(10).u8(0xA7).u8(0).u16(0).data);
  EXPECT_EQ(parser.m_bHeaderNumber.load(), 7);  // the new layout's low 4 bits
  ParseWith(parser, Bytes().u16(2).u16(10).u8(0x05).u8(0).u16(0).data);
  EXPECT_EQ(parser.m_bHeaderNumber.load(), 7);  // a refused header keeps the last number
  UseNewLayout(false);
  ParseWith(parser, Bytes().u32(0x0040).u8(0xC8).data);
  EXPECT_EQ(parser.m_bHeaderNumber.load(), 200);  // all 8 bits of the old layout
}

struct TruncatedCase {
  bool newLayout;
  std::vector<BYTE> bytes;
  int atLeast;
};

TEST_F(RtpHeaderTest, HeaderLongerThanTheBytesIsRefusedUntouched) {
  // atLeast is the size the header claims up to where the bytes end. For example, the title flag
  // with 12 bytes present needs 8 + 16 = 24, the old mask 0x1 | 0x80 needs 4 + 4 + 2 = 10, and a
  // new-layout extra byte plus the extension marker needs 8 + 1 + 1 = 10.
  const TruncatedCase cases[] = {
      {true, {}, 2},
      {true, Bytes().u16(1).u16(5).data, 5},
      {true, Bytes().u16(1).u16(5).u8(0).u8(0).u16(0x0080).u32(0).data, 24},
      {true, Bytes().u16(1).u16(5).u8(0).u8(0).u16(0x2000).data, 9},
      {true, Bytes().u16(1).u16(5).u8(0).u8(0).u16(0x2000 | 0x0100).u8(7).data, 10},
      {true, Bytes().u16(1).u16(5).u8(0).u8(0).u16(0x2000).u8(0x32).u8(0).data, 12},
      {true, Bytes().u16(1).u16(5).u8(0).u8(0).u16(0x2000).u8(0x32).u8(0).u16(0x13).u8(1).data, 14},
      {false, Bytes().u16(0).data, 4},
      {false, Bytes().u32(0x0001 | 0x0080).u32(10).u8(1).data, 10},
      {false, Bytes().u32(0x2000).data, 8},
  };
  for (const auto& c : cases) {
    UseNewLayout(c.newLayout);
    const Parsed p = ParseWith(parser, c.bytes);
    EXPECT_EQ(p.result, HeaderParse::kTruncated) << c.bytes.size();
    EXPECT_GE(p.headerLength, c.atLeast) << c.bytes.size();
    // The reported length is always past the bytes given, so a caller knows it must wait for more.
    EXPECT_GT(p.headerLength, static_cast<int>(c.bytes.size()));
    EXPECT_EQ(p.info.dwFrameLength, 0xDEADBEEFu);
  }
}

// ---- Packed device time ----

struct DeviceTimeCase {
  int year, month, day, hour, minute, second;
};
constexpr DeviceTimeCase kDeviceTimes[] = {
    {2000, 1, 1, 0, 0, 0}, {2007, 3, 15, 14, 25, 1}, {2026, 12, 31, 23, 59, 59}, {2063, 15, 31, 31, 63, 63},
};

TEST(PackedDeviceTime, UnpacksEveryBitField) {
  for (const auto& c : kDeviceTimes) {
    const SYSTEMTIME t = UnpackDeviceTime(PackDeviceTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
    EXPECT_EQ(t.wYear, c.year);
    EXPECT_EQ(t.wMonth, c.month);
    EXPECT_EQ(t.wDay, c.day);
    EXPECT_EQ(t.wHour, c.hour);
    EXPECT_EQ(t.wMinute, c.minute);
    EXPECT_EQ(t.wSecond, c.second);
  }
  // All 32 bits set give year 2000 + 63 and month 15.
  const SYSTEMTIME t = UnpackDeviceTime(0xFFFFFFFF);
  EXPECT_EQ(t.wYear, 2063);
  EXPECT_EQ(t.wMonth, 15);
}

// ---- What the parser does with what it read ----

std::vector<BYTE> NewEvents(bool motion, WORD m, bool alarm, WORD a, bool loss, WORD l) {
  // The new layout puts motion before the alarm and video loss; OldEvents puts the alarm first.
  Bytes b;
  b.u16(1).u16(10).u8(0).u8(0).u16((motion ? 0x2 : 0) | (alarm ? 0x4 : 0) | (loss ? 0x8 : 0));
  if (motion) b.u16(m);
  if (alarm) b.u16(a);
  if (loss) b.u16(l);
  return b.data;
}

std::vector<BYTE> OldEvents(bool alarm, WORD a, bool motion, WORD m, bool loss, WORD l) {
  Bytes b;
  b.u32((alarm ? 0x80 : 0) | (motion ? 0x100 : 0) | (loss ? 0x200 : 0));
  if (alarm) b.u16(a);
  if (motion) b.u16(m);
  if (loss) b.u16(l);
  return b.data;
}

class RtpHeaderAlarmTest : public RtpHeaderTest {
 protected:
  // Alarm recording is switched on and given the folder /records. The hooks record each open and
  // stop and track whether a file is open, which the parser reads back through
  // alarmRecordFileOpen.
  void SetUp() override {
    Model("K47R");
    auto& h = streamHooks();
    fixture.app().CSettingINI.m_bAlarmTriggerRecord = 1;
    fixture.app().CSettingINI.m_strRecordPath = "/records";
    h.alarmRecordFileOpen = [this] { return fileOpen; };
    h.openAlarmRecord = [this](const std::string& folder) {
      opened.push_back(folder);
      fileOpen = true;
    };
    h.stopAlarmRecord = [this] {
      ++stops;
      fileOpen = false;
    };
  }
  bool fileOpen = false;
  std::vector<std::string> opened;
  int stops = 0;
};

TEST_F(RtpHeaderAlarmTest, AlarmWordStartsSoundAndRecordingAndItsAbsenceStopsThem) {
  UseNewLayout(true);
  // An alarm word of 4 sets the alarm kind, posts one sound start and opens a recording in the
  // configured folder.
  ParseWith(parser, NewEvents(false, 0, true, 0x0004, false, 0));
  EXPECT_EQ(parser.m_wAlarmData, 0x0004);
  EXPECT_EQ(parser.m_dwAlarmKind, kAlarmKindAlarm);
  ASSERT_EQ(AlarmAudioPosts().size(), 1u);
  EXPECT_EQ(AlarmAudioPosts()[0].lParam, kAlarmAudioStart);
  EXPECT_EQ(opened, std::vector<std::string>{"/records"});

  // The sound plays now and the file is open: a further alarm header changes nothing.
  fixture.app().f_AlarmAudioPlaying = 1;
  ParseWith(parser, NewEvents(false, 0, true, 0x0004, false, 0));
  EXPECT_EQ(AlarmAudioPosts().size(), 1u);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(stops, 0);

  // The first header without the word stops both; the word itself stays for the window.
  ParseWith(parser, NewEvents(false, 0, false, 0, false, 0));
  EXPECT_EQ(parser.m_dwAlarmKind, kAlarmKindNone);
  EXPECT_EQ(parser.m_wAlarmData, 0x0004);
  ASSERT_EQ(AlarmAudioPosts().size(), 2u);
  EXPECT_EQ(AlarmAudioPosts()[1].lParam, kAlarmAudioStop);
  EXPECT_EQ(stops, 1);

  // No kind is current any more: a further empty header posts nothing.
  ParseWith(parser, NewEvents(false, 0, false, 0, false, 0));
  EXPECT_EQ(AlarmAudioPosts().size(), 2u);
}

TEST_F(RtpHeaderAlarmTest, ZeroMotionWordStartsTheSoundButNotTheRecording) {
  UseNewLayout(true);
  // A motion word of 0 still sets the motion kind and starts the sound, but no recording is
  // opened.
  ParseWith(parser, NewEvents(true, 0, false, 0, false, 0));
  EXPECT_EQ(parser.m_dwAlarmKind, kAlarmKindMotion);
  ASSERT_EQ(AlarmAudioPosts().size(), 1u);
  EXPECT_EQ(AlarmAudioPosts()[0].lParam, kAlarmAudioStart);
  EXPECT_TRUE(opened.empty());
}

TEST_F(RtpHeaderAlarmTest, TheLaterOfTwoWordsWins) {
  struct Case {
    bool newLayout;
    std::vector<BYTE> bytes;
    WORD word;
    DWORD kind;
  };
  // The field read last wins: new-layout video loss beats the alarm, which beats motion, while in
  // the old layout motion is read after the alarm and wins over it.
  const Case cases[] = {
      {true, NewEvents(true, 1, true, 2, false, 0), 2, kAlarmKindAlarm},
      {true, NewEvents(true, 1, true, 2, true, 4), 4, kAlarmKindVideoLoss},
      {false, OldEvents(true, 2, true, 1, false, 0), 1, kAlarmKindMotion},
      {false, OldEvents(true, 2, true, 1, true, 4), 4, kAlarmKindVideoLoss},
  };
  for (const auto& c : cases) {
    UseNewLayout(c.newLayout);
    ParseWith(parser, c.bytes);
    EXPECT_EQ(parser.m_wAlarmData, c.word);
    EXPECT_EQ(parser.m_dwAlarmKind, c.kind);
  }
}

TEST_F(RtpHeaderAlarmTest, ADifferentWordSwitchesTheKindWithoutAStop) {
  UseNewLayout(true);
  ParseWith(parser, NewEvents(false, 0, true, 1, false, 0));
  fixture.app().f_AlarmAudioPlaying = 1;
  // Switching from the alarm kind to the motion kind while the sound plays posts neither a stop
  // nor a second start.
  ParseWith(parser, NewEvents(true, 8, false, 0, false, 0));
  EXPECT_EQ(parser.m_dwAlarmKind, kAlarmKindMotion);
  EXPECT_EQ(AlarmAudioPosts().size(), 1u);  // the start only
  EXPECT_EQ(stops, 0);
}

TEST_F(RtpHeaderAlarmTest, NothingStartsWithoutTheTriggerSetting) {
  // With the trigger setting off the word is still stored, but nothing is posted or opened.
  fixture.app().CSettingINI.m_bAlarmTriggerRecord = 0;
  UseNewLayout(true);
  ParseWith(parser, NewEvents(false, 0, true, 1, false, 0));
  EXPECT_EQ(parser.m_wAlarmData, 1);
  EXPECT_TRUE(AlarmAudioPosts().empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(RtpHeaderAlarmTest, AlarmActionsNeedASpecialSlaveK47ROrH6N) {
  struct Case {
    const char* model;
    bool specialSlave;
    bool acts;
  };
  // "K41R" acts only once a slave entry with SLAVE_VALID | SLAVE_KIND2 is added; "K47R" and "H63N"
  // act without one, and "P20T" does not act.
  const Case cases[] = {
      {"K41R", false, false}, {"K41R", true, true}, {"P20T", false, false},
      {"K47R", false, true},  {"H63N", false, true},
  };
  UseNewLayout(true);
  for (const auto& c : cases) {
    Model(c.model);
    // Each case resets the slave list, the message log, the recorded opens, the file state and the
    // alarm kind, so an earlier case cannot satisfy a later one.
    fixture.app().C_ControlD.Reset();
    if (c.specialSlave) fixture.app().C_ControlD.Add(0, 0, 22, SLAVE_VALID | SLAVE_KIND2);
    fixture.mainWindow().clear();
    opened.clear();
    fileOpen = false;
    parser.m_dwAlarmKind = kAlarmKindNone;
    ParseWith(parser, NewEvents(false, 0, true, 1, false, 0));
    EXPECT_EQ(AlarmAudioPosts().size(), c.acts ? 1u : 0u) << c.model;
    EXPECT_EQ(opened.size(), c.acts ? 1u : 0u) << c.model;
    EXPECT_EQ(parser.m_wAlarmData, 1) << c.model;
  }
}

TEST_F(RtpHeaderTest, MotionSelectsTheChannelOfItsLowestBitOnMultiChannelRecorders) {
  struct Case {
    const char* model;
    BYTE multi;
    BYTE autoSwitch;
    WORD motion;
    int want;  // 0: nothing selected
  };
  // The lowest set bit picks its channel, counted from 1: 0x0004 gives 3, 0x0006 gives 2 and
  // 0x8000 gives 16. Selection needs both b_MultiChannel and the auto-switch setting and never
  // happens for "K47R" or with a zero word.
  const Case cases[] = {
      {"K41R", 1, 1, 0x0004, 3}, {"K43R", 1, 1, 0x8000, 16}, {"K45R", 1, 1, 0x0006, 2}, {"K41R", 1, 1, 0, 0},
      {"K41R", 0, 1, 0x0004, 0}, {"K41R", 1, 0, 0x0004, 0},  {"K47R", 1, 1, 0x0004, 0},
  };
  for (bool newLayout : {true, false}) {
    UseNewLayout(newLayout);
    for (const auto& c : cases) {
      Model(c.model);
      // The port keeps every selection it has seen, so only the entries added by this header are
      // compared.
      const std::size_t before = fixture.port().selectedChannels().size();
      fixture.app().b_MultiChannel = c.multi;
      fixture.app().CSettingINI.m_bAlarmAutoSwitchVideo = c.autoSwitch;
      ParseWith(parser, newLayout ? NewEvents(true, c.motion, false, 0, false, 0)
                                  : OldEvents(false, 0, true, c.motion, false, 0));
      const auto all = fixture.port().selectedChannels();
      const std::vector<int> selected(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      EXPECT_EQ(selected, c.want ? std::vector<int>{c.want} : std::vector<int>{}) << c.model << " " << c.motion;
    }
  }
}

TEST_F(RtpHeaderTest, DeviceClockFollowsTheHeaderAndRefreshesK47RAndP20TOnChange) {
  struct Case {
    const char* model;
    int refreshes;
  };
  const Case cases[] = {{"K47R", 1}, {"P20T", 1}, {"K41R", 0}, {"H61N", 0}};
  UseNewLayout(false);
  for (const auto& c : cases) {
    Model(c.model);
    fixture.mainWindow().clear();
    fixture.app().st_DeviceTime.set(SYSTEMTIME{});
    // Mask 0x2000 alone: only the packed device time follows.
    const auto header = Bytes().u32(0x2000).u32(PackDeviceTime(2026, 12, 12, 15, 0, 7)).data;
    ParseWith(parser, header);
    EXPECT_EQ(fixture.app().st_DeviceTime.get().wYear, 2026) << c.model;
    EXPECT_EQ(fixture.app().st_DeviceTime.get().wSecond, 7) << c.model;
    EXPECT_EQ(RefreshPosts(), c.refreshes) << c.model;
    // An unchanged time posts no further refresh.
    ParseWith(parser, header);  // the same time again
    EXPECT_EQ(RefreshPosts(), c.refreshes) << c.model;
  }
}

TEST_F(RtpHeaderTest, RetrStateBackupNoticeAndCameraStateReachTheirOwners) {
  std::vector<int> panelModes;
  auto panelMode = [&] { panelModes.push_back(fixture.app().C_ControlD.GetPanelMode()); };

  UseNewLayout(true);
  // Extension marker 0x32, a zero byte, flags 0x1A, then the R.E.T.R. byte 1 and camera state
  // 0x85.
  const auto newHeader = Bytes().u16(1).u16(10).u8(0).u8(0).u16(0x2000).u8(0x32).u8(0).u16(0x1A).u8(1).u8(0x85).data;
  Model("P20T");
  EXPECT_EQ(ParseWith(parser, newHeader).headerLength, 14);
  panelMode();
  Model("K47R");
  EXPECT_EQ(ParseWith(parser, newHeader).headerLength, 14);  // the camera byte is consumed all the same
  panelMode();
  UseNewLayout(false);
  ParseWith(parser, Bytes().u32(0x0004 | 0x0400).u8(0).u8(9).data);
  panelMode();

  // R.E.T.R. 1 sets panel mode 1 under both model strings. The camera state reaches the port once,
  // for "P20T", although "K47R" also consumes the byte.
  EXPECT_EQ(panelModes, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(fixture.port().statusTexts(), std::vector<std::string>(3, "Network backup,stop video!!"));
  EXPECT_EQ(fixture.port().cameraStates(), std::vector<int>{0x85});
}

TEST_F(RtpHeaderTest, TruncatedHeaderActsOnNothing) {
  Model("K47R");
  UseNewLayout(false);
  // Alarm word, R.E.T.R. and device time are claimed, the read ends inside the time.
  const auto bytes = Bytes().u32(0x0004 | 0x0080 | 0x2000).u8(1).u8(0).u16(5).u16(0).data;
  EXPECT_EQ(ParseWith(parser, bytes).result, HeaderParse::kTruncated);
  EXPECT_EQ(fixture.app().C_ControlD.GetPanelMode(), 0);
  EXPECT_EQ(parser.m_wAlarmData, 0);
  EXPECT_TRUE(fixture.mainWindow().messages().empty());
}

TEST_F(RtpHeaderTest, ClearAlarmStateReportsWhetherAWordWasSet) {
  parser.m_wAlarmData = 0x10;
  EXPECT_EQ(parser.ClearAlarmState(), 1);
  EXPECT_EQ(parser.m_wAlarmData, 0);
  EXPECT_EQ(parser.ClearAlarmState(), 0);
}

TEST_F(RtpHeaderTest, ToggleFollowsStatusBits) {
  struct Case {
    DWORD toggleMode;
    WORD state;
    WORD status;
    WORD wantState;
    int want;
  };
  // Each case sets the toggle mode, the stored word and the status before the call, so the cases
  // do not depend on each other's order.
  constexpr Case cases[] = {
      {1, 0, 1, 1, 1}, {1, 0, 2, 2, 1}, {1, 0, 3, 1, 1}, {1, 0, 0, 0, 1}, {1, 1, 2, 2, 1}, {1, 1, 3, 1, 0},
      {1, 1, 0, 1, 0}, {1, 2, 1, 1, 1}, {1, 2, 2, 2, 0}, {1, 7, 1, 7, 0}, {0, 15, 0, 0, 1}, {0, 2, 1, 2, 0},
  };
  for (const auto& c : cases) {
    parser.m_fToggleMode = c.toggleMode;
    parser.m_wAlarmData = c.state;
    parser.m_RTPH_Struct.wStatus = c.status;
    EXPECT_EQ(parser.ToggleAlarmState(), c.want) << c.state << "/" << c.status;
    EXPECT_EQ(parser.m_wAlarmData, c.wantState) << c.state << "/" << c.status;
  }
}

TEST_F(RtpHeaderTest, StartCodeScanLooksFiftyBytesPastAMarkedByte) {
  struct Case {
    std::vector<BYTE> bytes;
    int want;
  };
  // A marked byte at 0 and a start pattern at 60 lie more than 50 bytes apart.
  std::vector<BYTE> far(64, 0x11);
  far[0] = 0x80;
  far[60] = 0;
  far[61] = 0;
  far[62] = 0xC0;
  far[63] = 1;
  // The pattern is 00 00, an id byte, then 01. Ids 0xE0 and 0xD0 are found and 0xB0 is not, and a
  // marked byte with 0x80 must come before it. scanned is set to the buffer length on success and
  // left as it was on failure.
  const Case cases[] = {
      {{0x00, 0x80, 0x00, 0x00, 0xE0, 0x01, 0x00}, 1},
      {{0x00, 0x80, 0x00, 0x00, 0xD0, 0x01}, 1},
      {{0x00, 0x40, 0x00, 0x00, 0xE0, 0x01, 0x00}, 0},  // no marked byte before it
      {{0x00, 0x80, 0x00, 0x00, 0xB0, 0x01, 0x00}, 0},
      {{0x00, 0x80, 0x00, 0x00, 0xE0}, 0},  // cut off at the end
      {far, 0},
  };
  for (const auto& c : cases) {
    int scanned = -1;
    EXPECT_EQ(parser.FindStreamStartCode(c.bytes.data(), static_cast<int>(c.bytes.size()), &scanned), c.want);
    EXPECT_EQ(scanned, c.want ? static_cast<int>(c.bytes.size()) : -1);
  }
}

}  // namespace
}  // namespace tavix::stream::test
