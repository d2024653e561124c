#include "net/cgi_query.h"

#include <gtest/gtest.h>

#include <string_view>

#include "net/cgi_command_table.h"

TEST(CgiCommandTable, HoldsEveryPathInItsRowWithItsLetterCase) {
  struct Case {
    BYTE id;
    std::string_view path;
  };
  constexpr Case kCases[] = {{0, "/Login.cgi"},          {1, "/Getvideo.cgi"},       {3, "/Setresolution.cgi"},
                             {6, "/GetSysCfg.cgi"},      {8, "/SetSysCfg.cgi"},      {11, "/RS485Cmd.cgi"},
                             {13, "/Reboot.cgi"},        {14, "/Getdeviceinfo.cgi"}, {24, "/GetVersion.cgi"},
                             {26, "/GetVersion.cgi"},    {28, "/getDefaultLang.cgi"}, {29, "/getIndexLang.cgi"},
                             {30, "/OV9653Zoom.cgi"},    {37, "/CancelUPFW.cgi"},    {39, "/SearchPlayBack.cgi"}};
  for (const auto& c : kCases) EXPECT_EQ(CgiPath(c.id), c.path) << int(c.id);
  EXPECT_EQ(CgiPath(40), "");
  for (std::size_t i = 0; i < kCgiCommandCount; ++i) {
    EXPECT_EQ(CgiCommandTable[i].id, i);
    EXPECT_TRUE(CgiCommandTable[i].path.starts_with("/") && CgiCommandTable[i].path.ends_with(".cgi"));
  }
}

TEST(CCgiQuery, BuildsTheTargetInTheOrderOfTheParameters) {
  CCgiQuery bare(13);
  EXPECT_EQ(bare.Target(), "/Reboot.cgi");
  EXPECT_EQ(bare.GetLength(), 11);

  CCgiQuery q(6);
  q.AddParam("Option", "INF");
  q.AddParam("Size", 44);
  q.AddParam("Cookie", "abc123");
  EXPECT_EQ(std::string_view(q.GetBuffer(), static_cast<std::size_t>(q.GetLength())),
            "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=abc123");

  CCgiQuery n(11);
  n.AddParam("CH", -3);
  n.AddParam("MASTER", "0");
  EXPECT_EQ(n.Target(), "/RS485Cmd.cgi?CH=-3&MASTER=0");

  n.Reset();
  EXPECT_EQ(n.Target(), "/RS485Cmd.cgi");
  n.AddParam("Control", "K41R");
  EXPECT_EQ(n.Target(), "/RS485Cmd.cgi?Control=K41R");
}

TEST(CCgiQuery, EncodesEveryValueCharacterOutsideTheUnreservedOnes) {
  struct Case {
    std::string_view value, sent;
  };
  constexpr Case kCases[] = {
      {"mopel", "mopel"},
      {"A-z_0.9~", "A-z_0.9~"},
      {"", ""},
      {"a&Password=x", "a%26Password%3Dx"},
      {"two words", "two%20words"},
      {"?#%+/", "%3F%23%25%2B%2F"},
      {"line\r\nHost: x", "line%0D%0AHost%3A%20x"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {std::string_view("nul\0x", 5), "nul%00x"},
  };
  for (const auto& c : kCases) {
    CCgiQuery q(0);
    q.AddParam("Username", c.value);
    EXPECT_EQ(q.Target(), "/Login.cgi?Username=" + std::string(c.sent)) << c.value;
  }
}
