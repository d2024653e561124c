/*
 * Tests the CtrlFile.ini reader from the bottom up. ReadCtrlLine takes one line and keeps its
 * printable bytes in upper case, ParseHexByte reads one byte, and ParseCtrlCommand turns a line
 * into a count, bytes and placeholder marks. ParseCtrlFileImage fills CtrlFileDevices records by
 * keyword up to the end mark. The load tests go through InitKernelObject, which binds each record
 * to the DeviceTypeTable entry of its name, and FreeCtrlFileDevices, which undoes this. The
 * fixture counts the message ids shown, so Shown(id) checks each complaint.
 */
#include "ptz/ctrl_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ctrl_file_devices.h"
#include "ptz/device_type_table.h"
#include "ptz/program_folder_fixture.h"

using tavix::app::FreeCtrlFileDevices;
using tavix::ptz::CtrlFileDevices;
using tavix::ptz::DEVTYPE_PTZ_PELCO;
using tavix::ptz::kCtrlDeviceNameSize;
using tavix::ptz::kCtrlFileMaxBytes;
using tavix::ptz::kCtrlFileMaxDevices;
using tavix::ptz::kCtrlLineMax;
using tavix::ptz::kDeviceTypeCount;
using tavix::ptz::ParseCtrlFileImage;

namespace {

std::vector<BYTE> CommandBytes(const CtrlFileCommand& c) { return c.bytes; }

std::vector<std::size_t> Placeholders(const CtrlFileCommand& c) {
  std::vector<std::size_t> at;
  for (std::size_t p = 0; p < c.count; ++p) {
    if (c.isPlaceholder(p)) at.push_back(p);
  }
  return at;
}

class CtrlFileParse : public ProgramFolderFixture {
 protected:
  int Parse(std::string_view image) { return ParseCtrlFileImage(image, devices); }
  const CtrlFileDeviceRecord& Record(std::size_t i) const { return devices.records[i]; }
  CtrlFileDevices devices;
};

}  // namespace

TEST(CtrlFileMessages, ShowTheirOwnTexts) {
  struct Case {
    unsigned id;
    std::string_view text;
  };
  constexpr Case kCases[] = {{4009, "Can't read or create a CtrlFile.ini!!"},
                             {4051, "Please input server command!"},
                             {4084, "Web Server don't support this command!"},
                             {4094, "Open device control file is failed"}};
  for (const auto& c : kCases) EXPECT_EQ(tavix::res::LoadStringText(c.id), c.text) << c.id;
}

TEST(ReadCtrlLine, TakesOneLineKeepsPrintableBytesInUpperCase) {
  struct Case {
    std::string source;
    std::size_t taken;
    std::string line;
  };
  // The count taken includes the line feed and any carriage return before it, so [eof] with CR LF
  // takes 7. Tabs, control bytes and bytes from 0x80 up are dropped. A 200-byte line is cut to
  // kCtrlLineMax, while all 201 bytes are taken.
  const Case cases[] = {
      {"[eof]\r\nEnd\n", 7, "[EOF]"},
      {"0x05\t0xff\n", 10, "0X050XFF"},
      {std::string("a\x80\xff" "b\x01\n"), 6, "AB"},
      {"no line feed", 12, "NO LINE FEED"},
      {"\n", 1, ""},
      {"", 0, ""},
      {std::string(200, 'a') + "\nnext", 201, std::string(kCtrlLineMax, 'A')},
  };
  for (const auto& c : cases) {
    std::string line = "stale";
    EXPECT_EQ(ReadCtrlLine(c.source, line), c.taken) << c.source;
    EXPECT_EQ(line, c.line) << c.source;
  }
}

TEST(ParseHexByte, ReadsTwoDigitsAndCountsOthersAsZero) {
  struct Case {
    std::string_view text;
    BYTE want;
  };
  // Digits come from the first two characters only, and any other character counts as zero: %D is
  // 0x0D, G1 is 0x01, and a lone 1 is 0x10.
  constexpr Case kCases[] = {{"FF", 0xFF}, {"a5", 0xA5}, {"%D", 13}, {"%0", 0},  {"%A", 10},
                             {"G1", 0x01}, {"1", 0x10},  {"", 0},    {"7F 0X", 0x7F}};
  for (const auto& c : kCases) EXPECT_EQ(ParseHexByte(c.text), c.want) << c.text;
}

TEST_F(CtrlFileParse, CommandLineGivesCountBytesAndPlaceholders) {
  struct Case {
    std::string_view line;
    BYTE count;
    std::vector<BYTE> bytes;
    std::vector<std::size_t> placeholders;
  };
  // The first token is the count and the rest are the bytes. 0X%D gives 13 and marks its position
  // among the bytes, 2 in the first line. Commas separate like spaces, and a count of 0 leaves no
  // bytes even when some follow.
  const Case cases[] = {
      {"0X05    0XFF    0XC0    0X%D    0X57    0X7F", 5, {0xFF, 0xC0, 13, 0x57, 0x7F}, {2}},
      {"0X06 0XFF 0X%D 0X00 0X07 0X00 0X%6", 6, {0xFF, 13, 0x00, 0x07, 0x00, 6}, {1, 5}},
      {"0X03,0X01,0X02,0X03", 3, {1, 2, 3}, {}},
      {"0X00", 0, {}, {}},
      {"0X00 0XFF", 0, {}, {}},
  };
  for (const auto& c : cases) {
    CtrlFileCommand command;
    ParseCtrlCommand(command, c.line);
    EXPECT_EQ(command.count, c.count) << c.line;
    EXPECT_EQ(CommandBytes(command), c.bytes) << c.line;
    EXPECT_EQ(Placeholders(command), c.placeholders) << c.line;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CtrlFileParse, CountLargerThanTheBytesGivenLeavesTheRestZero) {
  CtrlFileCommand command;
  // With a count of 5 and only two bytes given, the rest are zero and 4051 is shown once. byteAt
  // and isPlaceholder answer 0 and false past the count.
  ParseCtrlCommand(command, "0X05 0XFF 0X%D");
  EXPECT_EQ(command.count, 5);
  EXPECT_EQ(CommandBytes(command), (std::vector<BYTE>{0xFF, 13, 0, 0, 0}));
  EXPECT_EQ(Shown(4051), 1u);
  EXPECT_EQ(command.byteAt(200), 0);
  EXPECT_FALSE(command.isPlaceholder(200));
}

TEST_F(CtrlFileParse, LineWithoutCountLeavesTheSlotEmpty) {
  CtrlFileCommand command;
  ParseCtrlCommand(command, "0X02 0X01 0X02");
  // A line that does not start with a count empties the earlier command and shows 4051.
  ParseCtrlCommand(command, "END");
  EXPECT_TRUE(command.empty());
  EXPECT_TRUE(command.bytes.empty());
  EXPECT_EQ(Shown(4051), 1u);
}

TEST_F(CtrlFileParse, PlaceholderMarksDoNotRepeatEvery32Bytes) {
  std::string line = "0X28";
  // Forty bytes with a mark at 35 only: no mark may show at 3, which is 35 less 32.
  for (int i = 0; i < 40; ++i) line += i == 35 ? " 0X%D" : " 0X01";
  CtrlFileCommand command;
  ParseCtrlCommand(command, line);
  EXPECT_EQ(Placeholders(command), (std::vector<std::size_t>{35}));
  EXPECT_EQ(command.byteAt(35), 13);
}

TEST_F(CtrlFileParse, ReadsRecordsInEitherCaseUpToTheEndMark) {
  // Keywords match in any case because lines come in upper case. %3 = 0x2a sets parameter 3 to 42.
  // [DISPLAY] 259 keeps 3, its low byte (259 is 256 plus 3). The [CH2] after [EOF] and END is
  // never read.
  ASSERT_EQ(Parse("; comment\r\n"
                  "[device number]\r\n2\r\n"
                  "[Device Name]\r\nPtz Pelco\r\n"
                  "[power]\r\n0x05 0xff 0xc0 0x%d 0x57 0x7f\r\n"
                  "[CH1]\r\n0x02 0x11 0x%b\r\n"
                  "[SEQUENCE]\r\n0x01 0x44\r\n"
                  "[parameter]\r\n%3 = 0x2a\r\n"
                  "[display]\r\n259\r\n"
                  "[DEVICE NAME]\r\nCAMERA\r\n"
                  "[eof]\r\nend\r\n"
                  "[CH2]\r\n0x01 0x99\r\n"),
            1);
  ASSERT_EQ(devices.count, 2u);
  const auto& pelco = Record(0);
  EXPECT_EQ(pelco.deviceName(), "PTZ PELCO");
  EXPECT_EQ(CommandBytes(pelco.power), (std::vector<BYTE>{0xFF, 0xC0, 13, 0x57, 0x7F}));
  EXPECT_EQ(pelco.power.owner, &pelco);
  EXPECT_EQ(CommandBytes(pelco.keys[0]), (std::vector<BYTE>{0x11, 11}));
  EXPECT_EQ(pelco.keys[0].owner, &pelco);
  EXPECT_EQ(CommandBytes(*pelco.keyCommand(66)), (std::vector<BYTE>{0x44}));
  EXPECT_TRUE(pelco.keys[67].empty());
  EXPECT_EQ(pelco.keyCommand(68), nullptr);
  EXPECT_EQ(pelco.parameter(3), 0x2A);
  EXPECT_EQ(pelco.display, 3);
  EXPECT_EQ(Record(1).deviceName(), "CAMERA");
  EXPECT_TRUE(Record(1).keys[1].empty()) << "lines after the end mark are not read";
  EXPECT_TRUE(messages.empty());
}

TEST_F(CtrlFileParse, LaterLineReplacesTheSlotAndZeroCountEmptiesIt) {
  // In each block the later line replaces the slot: 0x00 empties the slot [ENTER] fills, and the
  // slot [STOP] fills ends as 13, 6 with a mark at 0.
  ASSERT_EQ(Parse("[DEVICE NUMBER]\n1\n[DEVICE NAME]\nPTZ\n"
                  "[ENTER]\n0x02 0x01 0x02\n0x00\n"
                  "[STOP]\n0x01 0x05\n0x02 0x%d 0x06\n"
                  "[EOF]\nEND\n"),
            1);
  const auto& ptz = Record(0);
  EXPECT_TRUE(ptz.keys[48 - 2].empty());
  EXPECT_EQ(CommandBytes(ptz.keys[49 - 2]), (std::vector<BYTE>{13, 6}));
  EXPECT_EQ(Placeholders(ptz.keys[49 - 2]), (std::vector<std::size_t>{0}));
}

TEST_F(CtrlFileParse, DataUnderAnUnknownKeywordShowsAMessagePerLine) {
  // [EOF] with a trailing space is no end mark, so its END line shows 4084 like the stray line and
  // the [CHANNEL] lines, and the [CH1] after it is still read.
  ASSERT_EQ(Parse("stray line\n"
                  "[DEVICE NUMBER]\n1\n[DEVICE NAME]\nPTZ\n"
                  "[CHANNEL]\n0x01 0x01\n0x01 0x02\n"
                  "[EOF] \nEND\n"
                  "[CH1]\n0x01 0x03\n"),
            1);
  EXPECT_EQ(Shown(4084), 4u) << "the stray line, two channel lines and the END after \"[EOF] \"";
  EXPECT_EQ(CommandBytes(Record(0).keys[0]), (std::vector<BYTE>{3}));
}

TEST_F(CtrlFileParse, FileWithoutEndMarkKeepsWhatItHeld) {
  // The last line is parsed even though no line feed ends it.
  ASSERT_EQ(Parse("[DEVICE NUMBER]\n1\n[DEVICE NAME]\nPTZ\n[CH1]\n0x01 0x07"), 1);
  EXPECT_EQ(CommandBytes(Record(0).keys[0]), (std::vector<BYTE>{7}));
}

TEST_F(CtrlFileParse, LinesBeforeTheFirstNameFillTheFirstRecordAndNamesBeyondTheCountNone) {
  // No record exists before [DEVICE NUMBER], so the first [CH1] fills nothing. Lines after the
  // count but before the first name fill record 0, which FIRST then names. Names beyond the count
  // of 1 leave their lines nowhere, so keys[2] keeps 3 and power stays empty.
  ASSERT_EQ(Parse("[CH1]\n0x01 0x01\n"
                  "[DEVICE NUMBER]\n1\n"
                  "[CH2]\n0x01 0x02\n[PARAMETER]\n%1 = 0x01\n"
                  "[DEVICE NAME]\nFIRST\n[CH3]\n0x01 0x03\n"
                  "[DEVICE NAME]\nSECOND\n[CH3]\n0x01 0x33\n[POWER]\n0x01 0x01\n[DEVICE NAME]\nTHIRD\n"
                  "[EOF]\nEND\n"),
            1);
  ASSERT_EQ(devices.count, 1u);
  const auto& first = Record(0);
  EXPECT_EQ(first.deviceName(), "FIRST");
  EXPECT_TRUE(first.keys[0].empty()) << "no record exists before the device number";
  EXPECT_EQ(CommandBytes(first.keys[1]), (std::vector<BYTE>{2}));
  EXPECT_EQ(first.parameter(1), 1);
  EXPECT_EQ(CommandBytes(first.keys[2]), (std::vector<BYTE>{3}));
  EXPECT_TRUE(first.power.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(CtrlFileParse, BoundsWhatTheFileAsksFor) {
  // A count too large is held at kCtrlFileMaxDevices, and a negative one gives no records. The
  // name keeps kCtrlDeviceNameSize - 1 bytes. After %A, parameter 10 stays 0. An image one byte
  // over kCtrlFileMaxBytes is refused with 0.
  ASSERT_EQ(Parse("[DEVICE NUMBER]\n99999999999999999999\n[EOF]\nEND\n"), 1);
  EXPECT_EQ(devices.count, kCtrlFileMaxDevices);

  ASSERT_EQ(Parse("[DEVICE NUMBER]\n-5\n[DEVICE NAME]\nPTZ\n[CH1]\n0x01 0x01\n"), 1);
  EXPECT_EQ(devices.count, 0u);

  const std::string longName(300, 'n');
  ASSERT_EQ(Parse("[DEVICE NUMBER]\n1\n[DEVICE NAME]\n" + longName + "\n[PARAMETER]\n%A = 0x01\n%9 = 0x09\n%\n"), 1);
  EXPECT_EQ(Record(0).deviceName(), std::string(kCtrlDeviceNameSize - 1, 'N'));
  EXPECT_EQ(Record(0).parameter(9), 9);
  EXPECT_EQ(Record(0).parameter(10), 0);

  EXPECT_EQ(Parse(std::string(kCtrlFileMaxBytes + 1, ';')), 0);
}

TEST_F(CtrlFileParse, OverLongCommandLineIsCutAtTheLineLimit) {
  std::string line = "0X40";
  for (int i = 0; i < 0x40; ++i) line += " 0X01";
  ASSERT_EQ(Parse("[DEVICE NUMBER]\n1\n[DEVICE NAME]\nPTZ\n[CH1]\n" + line + "\n"), 1);
  const auto& command = Record(0).keys[0];
  EXPECT_EQ(command.count, 0x40);
  // ReadCtrlLine cut the line at kCtrlLineMax: the count takes 4 characters and each " 0X01" takes
  // 5, so only the bytes wholly kept are 1. The count stays 0x40, and 4051 is shown once.
  const std::size_t kept = (kCtrlLineMax - 4) / 5;
  for (std::size_t p = 0; p < command.count; ++p) EXPECT_EQ(command.byteAt(p), p < kept ? 1 : 0) << p;
  EXPECT_EQ(Shown(4051), 1u);
}

class CtrlFileLoad : public ProgramFolderFixture {};

TEST_F(CtrlFileLoad, MissingOrUnreadableFileFails) {
  // With no CtrlFile.ini, InitKernelObject returns 0 and shows 4094; a folder of that name makes
  // LoadCtrlFile fail the same way.
  ASSERT_EQ(InitKernelObject(), 0);
  EXPECT_EQ(Shown(4094), 1u);
  std::filesystem::create_directory(folder / "CtrlFile.ini");
  EXPECT_EQ(LoadCtrlFile(), 0);
  EXPECT_EQ(Shown(4094), 2u);
}

TEST_F(CtrlFileLoad, FirstRecordOfANameBindsAndOthersStayUnbound) {
  WriteCtrlFile("[DEVICE NUMBER]\n3\n"
                "[DEVICE NAME]\nptz pelco\n[CH1]\n0x01 0x01\n"
                "[DEVICE NAME]\nPTZ PELCO\n[CH1]\n0x01 0x02\n"
                "[DEVICE NAME]\nPTZ PELCO D\n"
                "[EOF]\nEND\n");
  // Names are compared after upper-casing. The first PTZ PELCO record binds its type and the
  // second stays unbound, while PTZ PELCO D binds its own type. FreeCtrlFileDevices then clears
  // the count, the array and the bindings.
  ASSERT_EQ(InitKernelObject(), 1);
  ASSERT_EQ(g_lpApp->dw_CtrlFileDeviceCount, 3u);
  EXPECT_EQ(DeviceTypeTable[DEVTYPE_PTZ_PELCO].lp_CommandRecord, &g_lpApp->lp_CtrlFileDevices[0]);
  EXPECT_EQ(DeviceTypeTable[DEVTYPE_PTZ_PELCO_D].lp_CommandRecord, &g_lpApp->lp_CtrlFileDevices[2]);
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    if (type != DEVTYPE_PTZ_PELCO && type != DEVTYPE_PTZ_PELCO_D) {
      EXPECT_EQ(DeviceTypeTable[type].lp_CommandRecord, nullptr) << type;
    }
  }
  FreeCtrlFileDevices();
  EXPECT_EQ(g_lpApp->dw_CtrlFileDeviceCount, 0u);
  EXPECT_EQ(g_lpApp->lp_CtrlFileDevices, nullptr);
  EXPECT_EQ(DeviceTypeTable[DEVTYPE_PTZ_PELCO].lp_CommandRecord, nullptr);
}

TEST_F(CtrlFileLoad, TemplateIsWrittenAndReadsBack) {
  const auto path = folder / "CtrlFile.ini";
  // The written template has 167 lines and reads back as one 4CH DVR record. Its [Channel] block
  // names no keyword, and 4084 is shown 18 times, which makes up all 18 messages.
  ASSERT_EQ(WriteCtrlFileTemplate(path.string()), 1);
  std::ifstream in(path);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 167u);

  ASSERT_EQ(InitKernelObject(), 1);
  ASSERT_EQ(g_lpApp->dw_CtrlFileDeviceCount, 1u);
  const auto& dvr = g_lpApp->lp_CtrlFileDevices[0];
  EXPECT_EQ(dvr.deviceName(), "4CH DVR");
  EXPECT_EQ(CommandBytes(dvr.power), (std::vector<BYTE>{0xFF, 0xC0, 13, 0x57, 0x7F}));
  EXPECT_EQ(Placeholders(dvr.power), (std::vector<std::size_t>{2}));
  EXPECT_EQ(dvr.parameter(0), 0x11);
  EXPECT_EQ(Shown(4084), 18u) << "the template's [Channel] block is no keyword";
  EXPECT_EQ(messages.size(), 18u);
}

TEST_F(CtrlFileLoad, TemplateThatCannotBeCreatedShowsAMessage) {
  // A missing parent folder makes the write return 0 and show 4009.
  EXPECT_EQ(WriteCtrlFileTemplate((folder / "missing" / "CtrlFile.ini").string()), 0);
  EXPECT_EQ(Shown(4009), 1u);
}
