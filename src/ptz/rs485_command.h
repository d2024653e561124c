#pragma once

#include <string>

#include "platform/types.h"

struct CtrlFileCommand;
struct KernelObject;

// The "/RS485Cmd.cgi" target that addresses the current peripheral of `app`: Control,
// then MASTER and CH (and the Pelco protocol unless the key's flags have 0x200), then
// Cookie while there is a session identifier.
std::string BuildRS485Target(const KernelObject& app, DWORD keyFlags);

// Fills the command's placeholders for the current peripheral and sends it as the body
// of "/RS485Cmd.cgi". 1 sent; 0 with a message when the command is empty or does not
// fit a body, or the request fails.
int SendRS485Command(const CtrlFileCommand& command, BYTE repeat, DWORD keyFlags);
