#pragma once

#include <string>

#include "http_request.h"
#include "options.h"

namespace tavix::devsim {

// The body of a "/SetSysCfg.cgi" request as the log keeps it: every byte of the section's
// password fields (accounts, DDNS, mail, FTP, PPPoE in the layout the model uses) reads '*'.
// Other requests' bodies are returned as they are.
std::string maskedSectionBody(const HttpRequest& request, const Options& options);

}  // namespace tavix::devsim
