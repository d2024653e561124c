/*
 * Checks the CGI command table's row order and paths. Also checks how CCgiQuery builds a request
 * target from a command row and named parameters, percent-encoding each value.
 */
#include "net/cgi_query.h"

#include <gtest/gtest.h>

#include <string_view>

#include "net/cgi_command_table.h"

using tavix::net::CgiPath;
using tavix::net::kCgiCommandCount;

TEST(CgiCommandTable, HoldsEveryPathInItsRowWithItsLetterCase) {
  constexpr std::string_view kPaths[kCgiCommandCount] = {
      "/Login.cgi", "/Getvideo.cgi", "/SetChannel.cgi", "/Setresolution.cgi",
      "/Setquality.cgi", "/Setbrcssa.cgi", "/GetSysCfg.cgi", "/Periodcommand.cgi",
      "/SetSysCfg.cgi", "/UpgradeFW.cgi", "/GetOnlineUser.cgi", "/RS485Cmd.cgi",
      "/SetTessel.cgi", "/Reboot.cgi", "/Getdeviceinfo.cgi", "/Getlog.cgi",
      "/SetRetr.cgi", "/GetDvrHDD.cgi", "/NetworkBk.cgi", "/PTZReset.cgi",
      "/GetColor.cgi", "/SetColor.cgi", "/SyncTime.cgi", "/GetSearchList.cgi",
      "/GetVersion.cgi", "/CancelNB.cgi", "/GetVersion.cgi", "/GetDvrName.cgi",
      "/getDefaultLang.cgi", "/getIndexLang.cgi", "/OV9653Zoom.cgi", "/OV9653Rotate.cgi",
      "/ClearLog.cgi", "/GetDvrDate.cgi", "/SetDvrDate.cgi", "/GetRecordSetting.cgi",
      "/SetRecordSetting.cgi", "/CancelUPFW.cgi", "/SetBuzzer.cgi", "/SearchPlayBack.cgi",
  };
  // Each row's id equals its index, and CgiPath reads the same row, so a command byte selects a
  // table index.
  for (std::size_t i = 0; i < kCgiCommandCount; ++i) {
    EXPECT_EQ(CgiCommandTable[i].id, i);
    EXPECT_EQ(CgiCommandTable[i].path, kPaths[i]) << i;
    EXPECT_EQ(CgiPath(static_cast<BYTE>(i)), kPaths[i]) << i;
  }
  // Ids past the last row, here 40 and 255, give an empty path.
  EXPECT_EQ(CgiPath(40), "");
  EXPECT_EQ(CgiPath(255), "");
}

TEST(CCgiQuery, BuildsTheTargetInTheOrderOfTheParameters) {
  CCgiQuery bare(13);
  EXPECT_EQ(bare.Target(), "/Reboot.cgi");
  // A query with no parameters is just the path: 11 characters for "/Reboot.cgi".
  EXPECT_EQ(bare.GetLength(), 11);

  CCgiQuery q(6);
  q.AddParam("Option", "INF");
  q.AddParam("Size", 44);
  q.AddParam("Cookie", "abc123");
  // The first parameter follows a '?' and later ones follow '&', in the order they were added;
  // integers are written in decimal, with a sign when negative, as the next case shows.
  EXPECT_EQ(std::string_view(q.GetBuffer(), static_cast<std::size_t>(q.GetLength())),
            "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=abc123");

  CCgiQuery n(11);
  n.AddParam("CH", -3);
  n.AddParam("MASTER", "0");
  EXPECT_EQ(n.Target(), "/RS485Cmd.cgi?CH=-3&MASTER=0");

  // Reset drops the parameters but keeps the command's path, so new parameters start again after a
  // '?'.
  n.Reset();
  EXPECT_EQ(n.Target(), "/RS485Cmd.cgi");
  n.AddParam("Control", "K41R");
  EXPECT_EQ(n.Target(), "/RS485Cmd.cgi?Control=K41R");
}

TEST(CCgiQuery, EncodesEveryValueCharacterOutsideTheUnreservedOnes) {
  struct Case {
    std::string_view value, sent;
  };
  // Letters, digits and -_.~ pass through unchanged. Every other byte becomes %XX with uppercase
  // hex, including UTF-8 bytes and an embedded NUL, so '&', '=' and CR LF in a value cannot start
  // a new parameter or a new line.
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
    // Command 0 is /Login.cgi, so each expected target starts with that path.
    CCgiQuery q(0);
    q.AddParam("Username", c.value);
    EXPECT_EQ(q.Target(), "/Login.cgi?Username=" + std::string(c.sent)) << c.value;
  }
}
