/*
 * Maps each CGI command number to the path sent in its request line. The table is constant data
 * whose row order is checked at compile time, so a command number indexes its row directly.
 */
#include "net/cgi_command_table.h"

// Paths go to the device exactly as written, letter case included.
constexpr tavix::net::CgiCommand CgiCommandTable[tavix::net::kCgiCommandCount] = {
    {0, "/Login.cgi"},
    {1, "/Getvideo.cgi"},
    {2, "/SetChannel.cgi"},
    {3, "/Setresolution.cgi"},
    {4, "/Setquality.cgi"},
    {5, "/Setbrcssa.cgi"},
    {6, "/GetSysCfg.cgi"},
    {7, "/Periodcommand.cgi"},
    {8, "/SetSysCfg.cgi"},
    {9, "/UpgradeFW.cgi"},
    {10, "/GetOnlineUser.cgi"},
    {11, "/RS485Cmd.cgi"},
    {12, "/SetTessel.cgi"},
    {13, "/Reboot.cgi"},
    {14, "/Getdeviceinfo.cgi"},
    {15, "/Getlog.cgi"},
    {16, "/SetRetr.cgi"},
    {17, "/GetDvrHDD.cgi"},
    {18, "/NetworkBk.cgi"},
    {19, "/PTZReset.cgi"},
    {20, "/GetColor.cgi"},
    {21, "/SetColor.cgi"},
    {22, "/SyncTime.cgi"},
    {23, "/GetSearchList.cgi"},
    {24, "/GetVersion.cgi"},
    {25, "/CancelNB.cgi"},
    {26, "/GetVersion.cgi"},
    {27, "/GetDvrName.cgi"},
    {28, "/getDefaultLang.cgi"},
    {29, "/getIndexLang.cgi"},
    {30, "/OV9653Zoom.cgi"},
    {31, "/OV9653Rotate.cgi"},
    {32, "/ClearLog.cgi"},
    {33, "/GetDvrDate.cgi"},
    {34, "/SetDvrDate.cgi"},
    {35, "/GetRecordSetting.cgi"},
    {36, "/SetRecordSetting.cgi"},
    {37, "/CancelUPFW.cgi"},
    {38, "/SetBuzzer.cgi"},
    {39, "/SearchPlayBack.cgi"},
};

namespace tavix::net {

namespace {
// The static_assert below fails the build if a row is inserted or reordered so that its id no
// longer equals its index, which CgiPath relies on.
constexpr bool idsMatchRows() {
  for (std::size_t i = 0; i < kCgiCommandCount; ++i) {
    if (CgiCommandTable[i].id != i) return false;
  }
  return true;
}
static_assert(idsMatchRows());
}  // namespace

// For example, 39 gives "/SearchPlayBack.cgi", while 40 or any larger byte gives an empty view.
std::string_view CgiPath(BYTE command) {
  return command < kCgiCommandCount ? CgiCommandTable[command].path : std::string_view{};
}

}  // namespace tavix::net
