/*
 * Builds the HTTP/1.1 GET that opens the live stream. Both views are appended as given, without
 * escaping, and the final blank line closes the header block.
 */
#include "stream/video_request.h"

namespace tavix::stream {

std::string BuildVideoRequest(std::string_view sessionId, std::string_view localAddress) {
  std::string request;
  request.append("GET /Getvideo.cgi?Cookie=").append(sessionId).append(" HTTP/1.1\r\n");
  request.append("Accept: */* \r\n");
  request.append("Accept-Language: zh-tw\r\n");
  request.append("Accept-Encoding: gzip, deflate\r\n");
  request.append("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n");
  request.append("Host: ").append(localAddress).append("\r\n");
  request.append("Connection: Keep-Alive\r\n\r\n");
  return request;
}

}  // namespace tavix::stream
