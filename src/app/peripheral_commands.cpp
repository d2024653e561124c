/*
 * Builds and sends the commands for the RS485 peripheral. RS485SessionOf copies what the ptz code
 * needs of g_lpApp and the session id, BuildRS485Target and the body builder turn a CtrlFile.ini
 * command into the "/RS485Cmd.cgi" target and body, and SendRS485Command sends them with
 * TesselSendCommand. SendPanelKey looks up the key's command for the current device type and hands
 * it on; every failure ends in a message box from the string table.
 */
#include "app/peripheral_commands.h"

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"
#include "platform/message_box.h"
#include "ptz/ctrl_file.h"
#include "res/string_table.h"

using tavix::net::kCgiRS485Cmd;

namespace {

using tavix::ptz::RS485Session;
using tavix::app::BuildRS485Target;
using tavix::app::RS485SessionOf;

constexpr unsigned kMsgNotSupported = 4084;
constexpr unsigned kMsgSendFailed = 4065;

void showPeripheralMessage(unsigned id) { tavix::platform::showMessageBox(tavix::res::LoadStringText(id)); }

}  // namespace

namespace tavix::app {

RS485Session RS485SessionOf(const KernelObject& app) {
  RS485Session session;
  session.productId = app.str_ProductID.get();
  session.multiChannel = app.b_MultiChannel;
  session.userLevelIndex = app.b_UserLevelIndex;
  session.retrEnable = app.f_RetrEnable != 0;
  session.presetMode = app.f_PresetMode != 0;
  session.sessionId = g_szSessionID.get();
  return session;
}

std::string BuildRS485Target(const KernelObject& app, DWORD keyFlags) {
  return tavix::ptz::BuildRS485Target(app.C_ControlD, RS485SessionOf(app), keyFlags);
}

}  // namespace tavix::app

int SendRS485Command(const CtrlFileCommand& command, BYTE repeat, DWORD keyFlags) {
  // An empty command and a missing session state both show the not-supported message rather than
  // the send-failure one.
  if (command.empty() || !g_lpApp) {
    showPeripheralMessage(kMsgNotSupported);
    return 0;
  }
  const KernelObject& app = *g_lpApp;
  // The body builder fills the command's placeholders with the values for the current peripheral
  // and yields nothing when the filled command does not fit a body.
  const auto body =
      tavix::ptz::BuildRS485Body(command, repeat, tavix::ptz::RS485FillFor(app.C_ControlD, RS485SessionOf(app)));
  if (!body) {
    showPeripheralMessage(kMsgNotSupported);
    return 0;
  }
  // Only the low 16 bits of the key flags reach the target, so 0x12345 goes on as 0x2345.
  const std::string target = BuildRS485Target(app, keyFlags & 0xFFFF);
  CgiStatusRecord status;
  // Both timeouts are the long CGI timeout; any failed send shows the send-failure message and
  // returns 0.
  if (!TesselSendCommand(kCgiRS485Cmd, target.data(), static_cast<int>(target.size()), body->data(),
                         static_cast<DWORD>(body->size()), &status, 8, nullptr, 0, nullptr, CGI_TIMEOUT_LONG,
                         CGI_TIMEOUT_LONG, 0)) {
    showPeripheralMessage(kMsgSendFailed);
    return 0;
  }
  return 1;
}

void SendPanelKey(BOOL turbo, WORD keyIndex) {
  if (!g_lpApp) return;
  const tavix::ptz::PanelKeyCommand key =
      tavix::ptz::FindPanelKeyCommand(g_lpApp->C_ControlD.GetCurrentType(), keyIndex);
  // The lookup picks the message, so a type without a command record and a key without a command
  // can show different texts.
  if (!key.command) {
    showPeripheralMessage(key.message);
    return;
  }
  // A plain key sends once; a turbo key repeats the session's turbo step.
  const BYTE repeat = turbo ? g_lpApp->b_TurboRepeatStep : BYTE{1};
  SendRS485Command(*key.command, repeat, key.flags);
}
