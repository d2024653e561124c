/*
 * Starts the device simulator as a child process for one test, learns its endpoints from the lines
 * it prints at start, and reads back the JSON-lines request log it writes. The constructor makes a
 * private temporary folder for the log and the control file. It spawns the program with standard
 * output on a pipe and standard input on a lifeline pipe, then reads one "listening" line per
 * endpoint; `started()` rests on that. `requests()` re-reads the whole log on each call, and
 * `setControl` swaps the control file by rename. The destructor kills the child, closes the
 * lifeline and removes the folder.
 */
#include "support/devsim_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace tavix::testsupport {
namespace {

// Wall-clock limit on reading the start-up lines; `readLines` returns what it has once this
// passes.
constexpr auto kStartBound = std::chrono::seconds(10);
constexpr std::string_view kListening = "listening ";

// Value of one hexadecimal digit in either letter case, or -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a JSON string starting after its opening quote; advances past the closing one.
std::optional<std::string> readJsonString(std::string_view line, std::size_t& pos) {
  std::string out;
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == '"') return out;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A backslash as the last character leaves the string unterminated, so there is no value.
    if (pos >= line.size()) return std::nullopt;
    char e = line[pos++];
    switch (e) {
      case 'r': out.push_back('\r'); break;
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        if (pos + 4 > line.size()) return std::nullopt;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
          int d = hexDigit(line[pos + i]);
          if (d < 0) return std::nullopt;
          value = value * 16 + d;
        }
        if (value > 0xFF) return std::nullopt;
        out.push_back(static_cast<char>(value));
        pos += 4;
        break;
      }
      // Any other escaped character, such as a quote or a backslash, stands for itself.
      default: out.push_back(e); break;
    }
  }
  // Reaching the end of the line without a closing quote yields nothing.
  return std::nullopt;
}

std::string fromHex(std::string_view hex) {
  std::string out;
  // Each pair of digits becomes one byte, so "41" gives 'A'.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])));
  }
  return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  // The size check comes first, so `std::equal` never reads past the end of `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads the first line of the child's output within the start-up bound.
// The first `count` lines the simulator prints, within the start-up bound.
std::vector<std::string> readLines(int fd, std::size_t count) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + kStartBound;
  // Newlines are counted in the whole buffer, because one read may bring several lines or only
  // part of one.
  while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // The poll waits only for the time left. A time-out or error ends the loop, and so does end of
    // output at 412, when the child closed its output or exited.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  std::vector<std::string> lines;
  // Only complete lines are split off, and at most `count` of them. A trailing partial line is
  // dropped.
  for (std::size_t start = 0, end; lines.size() < count && (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// "listening ADDR:PORT".
std::optional<DevsimEndpoint> parseListening(const std::string& line) {
  // `rfind` at position 0 is a prefix test.
  if (line.rfind(kListening, 0) != 0) return std::nullopt;
  const std::string endpoint = line.substr(kListening.size());
  const auto colon = endpoint.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  long port = std::strtol(endpoint.c_str() + colon + 1, nullptr, 10);
  if (port <= 0 || port > 65535) return std::nullopt;
  return DevsimEndpoint{endpoint.substr(0, colon), static_cast<std::uint16_t>(port)};
}

}  // namespace

std::string DevsimHash(const std::string& bytes) {
  // The FNV-1a loop starts from a fixed offset and, for each byte, xors the byte in and then
  // multiplies by a fixed prime, wrapping modulo 2^64. The result is printed as 16 zero-padded
  // lower-case hexadecimal digits.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<std::string> DevsimRequest::param(std::string_view name) const {
  // The query is walked item by item after the first '?'. An item without '=' matches by name
  // alone and gives an empty value: with target "/a?x=1&y", `param("y")` is "" and `param("z")` is
  // nothing.
  auto question = target.find('?');
  if (question == std::string::npos) return std::nullopt;
  std::string_view query = std::string_view(target).substr(question + 1);
  while (!query.empty()) {
    auto amp = query.find('&');
    auto item = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    auto eq = item.find('=');
    if (item.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : item.substr(eq + 1));
  }
  return std::nullopt;
}

std::optional<std::string> DevsimRequest::header(std::string_view name) const {
  std::string_view rest = head;
  // The request line is skipped first. Each later line is split at its first colon, and lines
  // without a colon, such as the closing empty line, are passed over.
  auto first = rest.find("\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(first + 2);
  while (!rest.empty()) {
    auto end = rest.find("\r\n");
    auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (equalNoCase(line.substr(0, colon), name)) {
      auto value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
      return std::string(value);
    }
  }
  return std::nullopt;
}

std::optional<DevsimRequest> parseDevsimLogLine(std::string_view line) {
  // Reads the flat one-line object the simulator writes. Quoted values are read with their
  // escapes, and any other value is read as an integer up to the next comma or brace. Keys not
  // named below are ignored.
  if (line.empty() || line.front() != '{') return std::nullopt;
  DevsimRequest request;
  std::size_t pos = 1;
  while (pos < line.size() && line[pos] != '}') {
    if (line[pos] == ',') ++pos;
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    ++pos;
    auto key = readJsonString(line, pos);
    if (!key || pos >= line.size() || line[pos] != ':') return std::nullopt;
    ++pos;
    if (pos < line.size() && line[pos] == '"') {
      ++pos;
      auto value = readJsonString(line, pos);
      if (!value) return std::nullopt;
      if (*key == "local") request.local = *value;
      if (*key == "path") request.path = *value;
      if (*key == "target") request.target = *value;
      if (*key == "head") request.head = *value;
      // The body travels as hexadecimal in the log and is turned back into raw bytes here.
      if (*key == "body_hex") request.body = fromHex(*value);
      if (*key == "fault") request.fault = *value;
    } else {
      auto end = line.find_first_of(",}", pos);
      if (end == std::string_view::npos) return std::nullopt;
      // `strtol` reads only leading digits, so a non-numeric value gives 0.
      long value = std::strtol(std::string(line.substr(pos, end - pos)).c_str(), nullptr, 10);
      if (*key == "seq") request.seq = value;
      if (*key == "conn") request.conn = value;
      if (*key == "status") request.status = static_cast<int>(value);
      pos = end;
    }
  }
  return request;
}

Devsim::Devsim(const std::vector<std::string>& args) {
  // `mkdtemp` fills in the X's in place. If it fails, the constructor returns with port 0, so
  // `started()` is false.
  std::string pattern = (std::filesystem::temp_directory_path() / "devsim-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  folder_ = pattern;
  logPath_ = folder_ / "requests.jsonl";
  controlPath_ = folder_ / "control.txt";

  // Defaults come first and `args` are appended after them, so a later option overrides a default.
  // `--end-with-stdin` ties the child's life to `lifeline_`.
  std::vector<std::string> argv = {std::string(TAVIX_BIN_DIR) + "/devsim",
                                   "--listen", "127.0.0.1:0",
                                   "--model", "K41R",
                                   "--firmware", "1046",
                                   "--user", std::string(kUser),
                                   "--password", std::string(kPassword),
                                   "--log", logPath_.string(),
                                   "--control", controlPath_.string(),
                                   "--end-with-stdin"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // `raw` points into the strings of `argv`, which must live until `posix_spawn` has run.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  int pipeFds[2];
  // Both pipes are close-on-exec, so the child keeps only the copies duplicated onto its standard
  // output and input.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  int life[2];
  if (::pipe2(life, O_CLOEXEC) != 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, life[0], STDIN_FILENO);
  int spawned = ::posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  ::close(life[0]);
  // `lifeline_` is kept even when the spawn fails, so the destructor closes it.
  lifeline_ = life[1];
  if (spawned != 0) {
    pid_ = -1;
    ::close(pipeFds[0]);
    return;
  }
  // One "listening" line is expected for the main endpoint plus one for each exact "--also-listen"
  // argument.
  const auto extra = static_cast<std::size_t>(std::count(args.begin(), args.end(), "--also-listen"));
  const std::vector<std::string> lines = readLines(pipeFds[0], 1 + extra);
  ::close(pipeFds[0]);
  for (const std::string& line : lines)
    if (auto endpoint = parseListening(line)) endpoints_.push_back(*endpoint);
  if (endpoints_.size() == 1 + extra) port_ = endpoints_.front().port;
}

Devsim::~Devsim() {
  // Killing and then reaping the child with `waitpid` leaves no zombie behind.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (lifeline_ >= 0) ::close(lifeline_);
  std::error_code ignored;
  // Removing the folder also removes the log and the control file; errors are ignored.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<DevsimRequest> Devsim::requests() const {
  std::vector<DevsimRequest> out;
  std::ifstream in(logPath_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // `getline` sets eof on a last line without a newline, so that partial record is skipped.
    // Lines that do not parse are skipped as well.
    if (in.eof()) break;  // a line still being written
    if (auto request = parseDevsimLogLine(line)) out.push_back(*request);
  }
  return out;
}

std::vector<DevsimRequest> Devsim::requestsTo(std::string_view path) const {
  auto all = requests();
  // Keeps only requests whose path matches exactly.
  std::erase_if(all, [&](const DevsimRequest& r) { return r.path != path; });
  return all;
}

void Devsim::setControl(const std::string& text) const {
  // The text is written to a sibling ".new" file and then renamed over the control file. The
  // simulator, which reads the file on every request, then sees either the whole old text or the
  // whole new one.
  auto temporary = controlPath_;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::filesystem::rename(temporary, controlPath_);
}

}  // namespace tavix::testsupport
