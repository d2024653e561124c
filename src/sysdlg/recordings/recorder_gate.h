#pragma once

#include "app/kernel_object.h"

namespace tavix::sysdlg {

// The recorder pages of date, record settings and timer record need a recorder with firmware
// "1058" or newer.
bool RecorderPagesAllowed(const KernelObject& app);

// Channels of the recorder models (16, 8, 4), 0 for any other model.
int RecorderChannelCount(const KernelObject& app);

}  // namespace tavix::sysdlg
