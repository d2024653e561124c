#pragma once

#include <cstddef>
#include <string>

#include "cgi_handlers.h"
#include "fault_plan.h"

namespace tavix::devsim {

std::string reasonPhrase(int status);

// The reply's bytes: status line, headers (Content-Length unless left out), empty line, body.
std::string replyText(const Reply& reply, bool withLength);

// Sends the reply, shaped by the fault (split, cut, no-length); other faults are dealt
// with before a reply exists.
void sendReply(int fd, const Reply& reply, const Fault& fault, std::size_t splitSize);

}  // namespace tavix::devsim
