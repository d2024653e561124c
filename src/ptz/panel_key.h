#pragma once

#include "platform/types.h"

// Sends the command that CtrlFile.ini gives the key (by descriptor index) for the
// current peripheral's device type; a turbo key repeats b_TurboRepeatStep times.
// Shows a message when the type has no command record or the key no command.
void SendPanelKey(BOOL turbo, WORD keyIndex);
