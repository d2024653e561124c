#pragma once

#include <optional>
#include <string>

#include "net/dvr_hdd_reply.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {

// "/GetDvrHDD.cgi" through the sheet's device; nothing when it fails or is under 33 bytes.
std::optional<tavix::net::DvrHddReply> RequestHddList(SheetDevice& device);

// A text reply of up to 1024 bytes (the date and record settings); nothing on failure.
std::optional<std::string> RequestText(SheetDevice& device, BYTE command);

}  // namespace tavix::sysdlg
