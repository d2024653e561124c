#pragma once

#include "ptz/ctrl_file.h"

// Reads CtrlFile.ini from the program folder into the shared state: 1 loaded, 0 failed
// (message shown).
int LoadCtrlFile();

// Gives each device type the first record of the shared state whose name equals the
// type's name; 1.
int BindCtrlFileDevices();

// Frees the shared state's records and clears every binding to them.
void FreeCtrlFileDevices();
