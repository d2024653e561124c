#pragma once

#include <string>

#include "platform/types.h"
#include "ptz/panel_key.h"
#include "ptz/rs485_command.h"

struct CtrlFileCommand;
struct KernelObject;

// What the peripheral commands read of the session in `app`.
tavix::ptz::RS485Session RS485SessionOf(const KernelObject& app);

// The "/RS485Cmd.cgi" target for the current peripheral of `app`.
std::string BuildRS485Target(const KernelObject& app, DWORD keyFlags);

// Fills the command's placeholders for the current peripheral and sends it as the body
// of "/RS485Cmd.cgi". 1 sent; 0 with a message when the command is empty or does not
// fit a body, or the request fails.
int SendRS485Command(const CtrlFileCommand& command, BYTE repeat, DWORD keyFlags);

// Sends the command that CtrlFile.ini gives the key (by descriptor index) for the
// current peripheral's device type; a turbo key repeats b_TurboRepeatStep times.
// Shows a message when the type has no command record or the key no command.
void SendPanelKey(BOOL turbo, WORD keyIndex);
