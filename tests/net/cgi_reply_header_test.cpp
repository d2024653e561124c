/*
 * Checks how an HTTP reply header is read into a status code and a Content-Length, and how the end
 * of the header is found in the bytes received so far.
 */
#include "net/cgi_reply_header.h"

#include <gtest/gtest.h>

#include <string_view>

using tavix::net::CgiReplyHeader;
using tavix::net::FindCgiHeaderEnd;
using tavix::net::ParseCgiReplyHeader;

TEST(CgiReplyHeader, ReadsTheStatusAndTheContentLength) {
  struct Case {
    std::string_view header;
    int status;
    DWORD length;
  };
  // The header name matches in any letter case, with or without a space after the colon. A
  // missing, negative or over-4294967295 length reads as 0, and a status line without a number
  // gives status 0.
  constexpr Case kCases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 200, 12},
      {"HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\n", 200, 7},
      {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH:9\r\n\r\n", 200, 9},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", 200, 0},
      {"HTTP/1.1 202 Accepted\r\nContent-Length: 3\r\n\r\n", 202, 3},
      {"HTTP/1.1 404 Not Found\r\n\r\n", 404, 0},
      {"HTTP/1.1 OK\r\n\r\n", 0, 0},
      {"garbage", 0, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", 200, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", 200, 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 4294967295\r\n\r\n", 200, 4294967295u},
  };
  for (const auto& c : kCases) {
    const CgiReplyHeader h = ParseCgiReplyHeader(c.header);
    EXPECT_EQ(h.status, c.status) << c.header;
    EXPECT_EQ(h.contentLength, c.length) << c.header;
  }
}

TEST(CgiReplyHeader, FindsTheEmptyLineAnywhereInTheBytesReceived) {
  // The result is the offset just past the blank line: 15 bytes of status line plus 4 of CR LF CR
  // LF give 19, while 0 means the header is not yet complete.
  EXPECT_EQ(FindCgiHeaderEnd("HTTP/1.1 200 OK\r\n\r\nbody"), 19u);
  EXPECT_EQ(FindCgiHeaderEnd("HTTP/1.1 200 OK\r\n\r"), 0u);
  EXPECT_EQ(FindCgiHeaderEnd(""), 0u);
}
