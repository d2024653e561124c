#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavix::devsim {

using QueryItems = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string head;  // request line and header lines as received, with the empty line
  std::string method;
  std::string target;
  std::string path;
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;
  QueryItems params;  // decoded query, in order
  std::string body;
  std::string excess;  // bytes received after the body: the raw upload that follows a head

  // First header of that name, compared without letter case.
  std::optional<std::string> header(std::string_view name) const;
  // First query parameter of that name, compared with letter case.
  std::optional<std::string> param(std::string_view name) const;
};

enum class ReadStatus { Ok, Closed, Malformed };

inline constexpr std::size_t kMaxHeadBytes = 16 * 1024;
inline constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;

// Reads one request: the head up to the empty line, then as many body bytes as its
// Content-Length says. Each receive waits at most `timeoutMs`.
ReadStatus readRequest(int fd, HttpRequest& request, int timeoutMs);

// Parses a head (request line and headers) that is already complete.
bool parseHead(std::string_view head, HttpRequest& request);

// "%41" becomes "A"; a "%" without two hexadecimal digits stays as it is.
std::string percentDecode(std::string_view text);

// Splits at "&", each item at its first "=", and decodes names and values.
QueryItems parseQuery(std::string_view query);

}  // namespace tavix::devsim
