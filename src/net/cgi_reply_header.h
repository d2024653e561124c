#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace tavix::net {

// What the transport reads from a reply header: the status code of the status line
// and the body length of its "Content-Length" line (0 when there is none).
struct CgiReplyHeader {
  int status = 0;
  DWORD contentLength = 0;
};

// End of the header: the offset just past the first "\r\n\r\n", or 0 when the bytes
// do not hold it yet.
std::size_t FindCgiHeaderEnd(std::string_view received);

// Parses a complete header (up to and including its empty line). The status is the
// decimal number between the first and second space; a status field that is missing,
// longer than 127 characters or not a number gives 0. The "Content-Length" name is
// matched in any letter case; a value beyond 32 bits or not a number gives 0.
CgiReplyHeader ParseCgiReplyHeader(std::string_view header);

}  // namespace tavix::net
