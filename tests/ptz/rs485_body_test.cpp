#include "ptz/rs485_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ptz/ctrl_file.h"

using tavix::ptz::BuildRS485Body;
using tavix::ptz::kRS485BodyMax;
using tavix::ptz::RS485Fill;

namespace {

using Bytes = std::vector<BYTE>;

// A command as CtrlFile.ini writes it, upper case as the loader reads it.
CtrlFileCommand command(const std::string& line, const CtrlFileDeviceRecord* owner = nullptr) {
  CtrlFileCommand c;
  ParseCtrlCommand(c, line);
  c.owner = owner;
  return c;
}

}  // namespace

TEST(RS485Body, FillsPlaceholdersAndRunningSums) {
  CtrlFileDeviceRecord record;
  record.parameters[0] = 0x11;
  record.parameters[4] = 0x44;
  record.parameters[9] = 0x99;
  RS485Fill fill;
  fill.kind2Bus = 3;
  fill.busB = 7;
  fill.rank = 60;
  struct Case {
    const char* line;
    BYTE repeat;
    Bytes body;
  };
  const Case cases[] = {
      // The last byte is the sum of the bytes after the first.
      {"0X06 0XFF 0X%D 0X00 0X07 0X00 0X%6", 1, {6, 0xFF, 3, 0, 7, 0, 0x0A, 1, 0x32}},
      {"0X05 0XFF 0XC0 0X%D 0X57 0X7F", 5, {5, 0xFF, 0xC0, 3, 0x57, 0x7F, 5, 0x32}},
      {"0X04 0X01 0X02 0X%2 0X%2", 1, {4, 1, 2, 3, 6, 1, 0x32}},
      {"0X04 0X%1 0X%B 0X%0 0X%9", 1, {4, 60, 7, 0x11, 0x99, 1, 0x32}},
      // Outside the escape form %4 and %5 are parameters; %A to %F are always 0.
      {"0X03 0X%4 0X%5 0X%E", 1, {3, 0x44, 0, 0, 1, 0x32}},
  };
  for (const auto& c : cases) {
    const auto body = BuildRS485Body(command(c.line, &record), c.repeat, fill);
    ASSERT_TRUE(body) << c.line;
    EXPECT_EQ(*body, c.body) << c.line;
  }
}

TEST(RS485Body, TheRetrFormSendsTheVariantAfterTheSecondTen) {
  const CtrlFileCommand c = command("0X09 0X%A 0X02 0XAA 0XBB 0X0A 0X03 0XCC 0XDD 0XEE");
  RS485Fill fill;
  EXPECT_EQ(*BuildRS485Body(c, 1, fill), (Bytes{3, 0xCC, 0xDD, 0xEE, 1, 0x32}));
  fill.retrEnable = true;
  EXPECT_EQ(*BuildRS485Body(c, 2, fill), (Bytes{2, 0xAA, 0xBB, 2, 0x32}));
}

TEST(RS485Body, ThePresetFormLooksForAPlaceholderMarker) {
  const CtrlFileCommand c = command("0X08 0X%7 0X02 0X07 0XAA 0X%7 0X02 0XBB 0X%6");
  RS485Fill fill;
  EXPECT_EQ(*BuildRS485Body(c, 1, fill), (Bytes{2, 7, 0xAA, 1, 0x32}));
  fill.presetMode = true;
  EXPECT_EQ(*BuildRS485Body(c, 1, fill), (Bytes{2, 0xBB, 0, 1, 0x32}));
}

TEST(RS485Body, TheEscapeFormCopiesEscapedBytesAndAppendsNothing) {
  RS485Fill fill;
  fill.kind2Bus = 9;
  struct Case {
    const char* line;
    Bytes body;
  };
  const Case cases[] = {
      // %4 copies the next byte (S only), %2 sums, %5 copies the last byte and ends.
      {"0X08 0X%3 0X04 0X11 0X%4 0X22 0X%2 0X%5 0X33", {4, 0x11, 0x22, 0x33, 0x33, 0, 0}},
      // A zero byte beyond n ends the walk.
      {"0X06 0X%3 0X02 0X11 0X22 0X00 0X44", {2, 0x11, 0x22, 0, 0}},
      // Unknown codes give 0; %D is filled; outputs may reach the last two places.
      {"0X06 0X%3 0X02 0X%D 0X%9 0X55 0X66", {2, 9, 0, 0x55, 0x66}},
  };
  for (const auto& c : cases) {
    const auto body = BuildRS485Body(command(c.line), 1, fill);
    ASSERT_TRUE(body) << c.line;
    EXPECT_EQ(*body, c.body) << c.line;
  }
}

TEST(RS485Body, RefusesCommandsThatDoNotFitOrLackTheirMarker) {
  std::string sixtyTwo = "0X3E";
  for (int i = 0; i < 62; ++i) sixtyTwo += " 0X01";
  std::string sixtyOne = "0X3D";
  for (int i = 0; i < 61; ++i) sixtyOne += " 0X01";
  const char* refused[] = {
      "0X00",
      "0X04 0X%A 0X02 0XAA 0XBB",           // no second variant
      "0X05 0X%A 0X0A 0XAA 0X0A 0X05",      // second variant's count runs past the command
      "0X03 0X%7 0X05 0XAA",                // first variant's count runs past the command
      "0X04 0X%3 0X3F 0X11 0X22",           // escape count beyond the body
      "0X03 0X%3 0X01 0X%4",                // escape without the byte it copies
  };
  RS485Fill fill;
  for (const char* line : refused) EXPECT_FALSE(BuildRS485Body(command(line), 1, fill)) << line;
  EXPECT_FALSE(BuildRS485Body(command(sixtyTwo), 1, fill));
  const auto longest = BuildRS485Body(command(sixtyOne), 1, fill);
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->size(), kRS485BodyMax);

  // The preset form ignores a marker that is a plain byte of value 7.
  fill.presetMode = true;
  EXPECT_FALSE(BuildRS485Body(command("0X04 0X%7 0X01 0X07 0X01"), 1, fill));
}
