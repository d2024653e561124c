#pragma once

#include <string>

#include "options.h"

namespace tavix::devsim {

// Writes firmware for the simulated model into `folder`, for a person trying the
// upgrade: the component files a recorder takes (its kernel, BOOT.BIN, HTML.BIN) and an
// image file KERNEL.BIN of three records (kernel, boot loader, web pages). The bytes
// are a fixed pattern. Each is made as writeOwnFile makes it. False with a reason when a file
// cannot be written.
bool writeFirmwareSample(const Options& options, const std::string& folder, std::string& error);

}  // namespace tavix::devsim
