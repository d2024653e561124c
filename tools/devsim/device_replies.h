#pragma once

#include <string>

#include "options.h"
#include "session_table.h"

namespace tavix::devsim {

// The text replies: items of key, "=", value, each closed by ";".
std::string loginReply(const Options& options, const Session& session);
std::string deviceInfoReply(const Options& options, const Session& session);

}  // namespace tavix::devsim
