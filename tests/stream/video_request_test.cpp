/*
 * Checks that BuildVideoRequest yields a fixed GET request whose cookie is the session and whose
 * Host header is the given address, ending with a blank line.
 */
#include "stream/video_request.h"

#include <gtest/gtest.h>

using tavix::stream::BuildVideoRequest;

namespace {

TEST(VideoRequest, IsTheFixedTextWithSessionAndOwnAddress) {
  struct Case {
    const char* session;
    const char* host;
    const char* firstLine;
  };
  // An empty session still leaves "Cookie=" with nothing after it.
  constexpr Case cases[] = {
      {"A1B2C3", "192.168.1.20", "GET /Getvideo.cgi?Cookie=A1B2C3 HTTP/1.1\r\n"},
      {"", "127.0.0.1", "GET /Getvideo.cgi?Cookie= HTTP/1.1\r\n"},
  };
  for (const auto& c : cases) {
    const std::string want = std::string(c.firstLine) +
                             "Accept: */* \r\n"
                             "Accept-Language: zh-tw\r\n"
                             "Accept-Encoding: gzip, deflate\r\n"
                             "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
                             "Host: " + c.host + "\r\n"
                             "Connection: Keep-Alive\r\n"
                             "\r\n";
    EXPECT_EQ(BuildVideoRequest(c.session, c.host), want);
  }
}

}  // namespace
