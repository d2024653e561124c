#pragma once

#include <string>
#include <string_view>

namespace tavix::stream {

// The request that opens the live stream: "/Getvideo.cgi" with the session identifier
// as its whole query ("Cookie=" also when it is empty) and the PC's own address as the
// Host value. The device answers with the frame stream at once, without a reply header.
std::string BuildVideoRequest(std::string_view sessionId, std::string_view localAddress);

}  // namespace tavix::stream
