/*
 * Writes one JSON line per request to an append-only log file and provides the escaping and
 * password masking used to build those lines. The constructor opens the file once. An empty path
 * or an open failure leaves the log closed, so write() does nothing. Each write() encodes the body
 * as hex, masks "Password=" values unless secrets are to be logged, then numbers and appends the
 * line under the mutex.
 */
#include "request_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "own_files.h"

namespace tavix::devsim {

RequestLog::RequestLog(const std::string& path, bool logSecrets) : logSecrets_(logSecrets) {
  // An empty path means no log was asked for: isOpen() stays false and openError() stays empty.
  if (path.empty()) return;
  const int fd = openOwnLog(path, openError_);
  if (fd < 0) return;
  // "ab" makes every write append, so lines from an earlier run are kept. If fdopen fails, the
  // descriptor is closed here because no FILE owns it yet.
  file_ = ::fdopen(fd, "ab");
  if (file_ == nullptr) {
    openError_ = path + ": " + std::strerror(errno);
    ::close(fd);
  }
}

RequestLog::~RequestLog() {
  if (file_) std::fclose(file_);
}

std::string jsonEscape(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 8);
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c > 0x7E) {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string maskPasswords(const std::string& text) {
  static constexpr std::string_view kKey = "Password=";
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    // The match is case-sensitive and may occur anywhere, including inside a longer parameter
    // name.
    auto found = text.find(kKey, pos);
    if (found == std::string::npos) break;
    auto valueStart = found + kKey.size();
    // The value ends at '&', a space, or a line break, or at the end of the text. For
    // "User=x&Password=abc&b=1" the output is "User=x&Password=***&b=1". An empty value still
    // becomes "***".
    auto valueEnd = text.find_first_of("& \r\n", valueStart);
    if (valueEnd == std::string::npos) valueEnd = text.size();
    out.append(text, pos, valueStart - pos);
    out += "***";
    pos = valueEnd;
  }
  out.append(text, pos);
  return out;
}

void RequestLog::write(const LogRecord& record) {
  if (!file_) return;
  static constexpr char kHex[] = "0123456789abcdef";
  // The body is hex-encoded rather than escaped so that binary section bodies survive unchanged;
  // "\x0a\x0b" logs as "0a0b".
  std::string bodyHex;
  bodyHex.reserve(record.body.size() * 2);
  for (unsigned char c : record.body) {
    bodyHex.push_back(kHex[c >> 4]);
    bodyHex.push_back(kHex[c & 15]);
  }
  auto target = logSecrets_ ? record.target : maskPasswords(record.target);
  auto head = logSecrets_ ? record.head : maskPasswords(record.head);
  // The sequence number is taken under the same lock that guards the file write, so lines appear
  // in the file in seq order even across connection threads.
  std::lock_guard lock(mutex_);
  std::string line = "{\"seq\":" + std::to_string(++sequence_) + ",\"conn\":" + std::to_string(record.connection) +
                     ",\"local\":\"" + jsonEscape(record.local) + "\",\"path\":\"" + jsonEscape(record.path) + "\",\"target\":\"" + jsonEscape(target) +
                     "\",\"head\":\"" + jsonEscape(head) + "\",\"body_hex\":\"" + bodyHex +
                     "\",\"status\":" + std::to_string(record.status) + ",\"fault\":\"" + jsonEscape(record.fault) +
                     "\"}\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  // Each line is flushed at once so a reader sees it before the next request arrives.
  std::fflush(file_);
}

}  // namespace tavix::devsim
