#pragma once

#include "net/firmware_upload.h"

namespace tavix::app {

// The logged-in device of the shared state, as the firmware upload addresses it.
tavix::net::FirmwareDevice CurrentFirmwareDevice();

}  // namespace tavix::app
