#pragma once

#include "net/firmware_upload.h"

// The logged-in device of the shared state, as the firmware upload addresses it.
FirmwareDevice CurrentFirmwareDevice();
