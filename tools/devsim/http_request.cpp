/*
 * Reads one HTTP request from a socket and splits it into its parts. readRequest gathers bytes
 * until the blank line that ends the head, hands the head to parseHead, and then reads as many
 * body bytes as Content-Length says. Any bytes received beyond that are kept in excess. parseHead
 * uses parseQuery, and parseQuery uses percentDecode, to fill params.
 */
#include "http_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "socket_io.h"

namespace tavix::devsim {
namespace {

// Bytes are cast to unsigned char before tolower, because a negative char passed to tolower is
// undefined.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns -1 for any character that is not a hexadecimal digit. Callers test for this before
// decoding.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

// A linear scan, so the first of several headers with the same name wins.
std::optional<std::string> HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalNoCase(key, name)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> HttpRequest::param(std::string_view name) const {
  for (const auto& [key, value] : params) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// "+" is kept as it is and not turned into a space. "%4" at the end of the text is copied
// unchanged.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Empty items, as in "a&&b", are skipped, and an item without "=" gets an empty value.
// "a=1&b&c=%20" yields (a,1), (b,"") and (c," ").
QueryItems parseQuery(std::string_view query) {
  QueryItems items;
  while (!query.empty()) {
    auto amp = query.find('&');
    auto item = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (item.empty()) continue;
    auto eq = item.find('=');
    if (eq == std::string_view::npos) {
      items.emplace_back(percentDecode(item), "");
    } else {
      items.emplace_back(percentDecode(item.substr(0, eq)), percentDecode(item.substr(eq + 1)));
    }
  }
  return items;
}

// The request line needs two spaces: the method comes before the first, the target between them,
// and the version after the second is not checked. Header names are kept as sent and values are
// trimmed. A header line without ":" fails the whole head, and parsing stops at the first empty
// line.
bool parseHead(std::string_view head, HttpRequest& request) {
  auto lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) return false;
  auto requestLine = head.substr(0, lineEnd);
  auto firstSpace = requestLine.find(' ');
  // Searching from 0 when there is no first space still fails below, because firstSpace is tested
  // too.
  auto secondSpace = requestLine.find(' ', firstSpace == std::string_view::npos ? 0 : firstSpace + 1);
  if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) return false;
  request.method = std::string(requestLine.substr(0, firstSpace));
  request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
  auto question = request.target.find('?');
  request.path = request.target.substr(0, question);
  request.query = question == std::string::npos ? "" : request.target.substr(question + 1);
  request.params = parseQuery(request.query);
  request.headers.clear();
  auto rest = head.substr(lineEnd + 2);
  while (!rest.empty()) {
    auto end = rest.find("\r\n");
    auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    if (line.empty()) break;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
  }
  return true;
}

// Closed means the peer sent nothing before closing or timing out. Any partial head or short body
// is Malformed. The size limit is checked before each receive, so the head can grow up to
// kMaxHeadBytes plus one buffer before it is refused.
ReadStatus readRequest(int fd, HttpRequest& request, int timeoutMs) {
  std::string received;
  std::size_t headEnd = std::string::npos;
  char buffer[4096];
  while (headEnd == std::string::npos) {
    if (received.size() >= kMaxHeadBytes) return ReadStatus::Malformed;
    long got = receiveSome(fd, buffer, sizeof buffer, timeoutMs);
    if (got <= 0) return received.empty() ? ReadStatus::Closed : ReadStatus::Malformed;
    received.append(buffer, static_cast<std::size_t>(got));
    headEnd = received.find("\r\n\r\n");
  }
  request.head = received.substr(0, headEnd + 4);
  // Bytes that arrived in the same receive after the head are the start of the body.
  request.body = received.substr(headEnd + 4);
  if (!parseHead(request.head, request)) return ReadStatus::Malformed;

  std::size_t length = 0;
  if (auto text = request.header("Content-Length")) {
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
    // The whole value must parse as an unsigned number no larger than kMaxBodyBytes. Without the
    // header, the length is 0.
    if (error != std::errc{} || end != text->data() + text->size() || length > kMaxBodyBytes) return ReadStatus::Malformed;
  }
  while (request.body.size() < length) {
    // Asks for no more than the bytes still missing, so this loop never reads past the body.
    long got = receiveSome(fd, buffer, std::min(sizeof buffer, length - request.body.size()), timeoutMs);
    if (got <= 0) return ReadStatus::Malformed;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  // Only bytes that came with the head can exceed the length. They are moved to excess.
  if (request.body.size() > length) {
    request.excess = request.body.substr(length);
    request.body.resize(length);
  }
  return ReadStatus::Ok;
}

}  // namespace tavix::devsim
