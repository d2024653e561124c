/*
 * Serves a simulated recorder's backup download on one connection. The fault plan's backup script
 * drives the stream, and each block is an 8-byte header, little-endian length then type, followed
 * by generated data. Only a recorder-family model with a session for the request gets a stream;
 * any other request is logged and gets no answer. A cancel flag that RecorderState keeps for the
 * session ends the stream early. The end logs a backup:sent record with the data byte count, a
 * hash and how it ended.
 */
#include "backup_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include "socket_io.h"

namespace tavix::devsim {
namespace {

// The plain "data" and "bytes:" steps send in blocks of at most this size.
constexpr std::size_t kBlockBytes = 2048;
// A "hold" waits at most 60 s, reading in 20 ms polls so a cancel or a closing client is seen
// soon.
constexpr int kHoldLimitMs = 60000;
constexpr int kPollMs = 20;

std::string header(std::uint32_t length, std::uint32_t type) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>((type >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// `sent` and `hash` cover payload bytes only, not headers; a nonzero `splitNext` makes the next
// header go out in two writes.
struct Sender {
  int fd;
  std::uint64_t sent = 0;  // data bytes so far
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::size_t splitNext = 0;

  bool sendHeader(std::uint32_t length, std::uint32_t type) {
    auto bytes = header(length, type);
    // Zero, or a split at or past the 8 header bytes, sends the header whole; a split applies to
    // one header and is then cleared.
    if (splitNext == 0 || splitNext >= bytes.size()) return sendAll(fd, bytes);
    std::size_t first = splitNext;
    splitNext = 0;
    if (!sendAll(fd, std::string_view(bytes).substr(0, first))) return false;
    // The 30 ms pause gives the client a chance to read half a header first.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return sendAll(fd, std::string_view(bytes).substr(first));
  }

  bool sendData(std::size_t length) {
    std::string payload(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
      std::uint64_t at = sent + i;
      // Each byte depends only on its offset in the whole stream, so a client can rebuild it;
      // offset 1 gives 131.
      auto byte = static_cast<unsigned char>((at * 131 + (at >> 11)) & 0xFF);
      payload[i] = static_cast<char>(byte);
      // Xor then multiply by the 64-bit FNV prime, from the FNV-1a offset basis above.
      hash ^= byte;
      hash *= 0x100000001b3ull;
    }
    // Data goes under type 3, and `sent` grows only when both header and payload were written.
    if (!sendHeader(static_cast<std::uint32_t>(length), 3) || !sendAll(fd, payload)) return false;
    sent += length;
    return true;
  }
};

std::vector<std::string> steps(const std::string& script) {
  std::vector<std::string> out;
  // An empty script means "data end": the full Size, then the end header.
  std::istringstream in(script.empty() ? std::string("data end") : script);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// The number after the colon, or -1 when there is none or it does not parse, so the `n >= 0`
// checks skip such steps.
long argument(const std::string& step) {
  auto colon = step.find(':');
  if (colon == std::string::npos) return -1;
  return parseNumber(step.substr(colon + 1)).value_or(-1);
}

}  // namespace

BackupStream::BackupStream(const Options& options, const CgiHandlers& cgi, RecorderState& state, FaultPlan& faults,
                           RequestLog& log)
    : options_(options), cgi_(cgi), state_(state), faults_(faults), log_(log) {}

void BackupStream::serve(int fd, const HttpRequest& request, LogRecord record) {
  auto session = options_.model->family == Family::Recorder ? cgi_.sessionOf(request) : std::nullopt;
  record.status = 0;
  log_.write(record);
  if (!session) return;  // no answer at all: the client sees the connection close
  auto size = parseNumber(request.param("Size").value_or(""));
  // Size counts MiB (shifted left 20): Size=3 asks 3145728 bytes; missing, zero or negative asks
  // none, so a "data" step sends nothing.
  std::uint64_t wanted = size && *size > 0 ? static_cast<std::uint64_t>(*size) << 20 : 0;

  auto flag = state_.openBackup(session->id);
  Sender out{fd};
  std::string end = "script";
  auto cancelled = [&] { return state_.cancelled(flag); };
  // A step that matches no branch leaves `ok` true and is skipped.
  for (const auto& step : steps(faults_.backupScript())) {
    if (cancelled()) {
      end = "cancel";
      break;
    }
    bool ok = true;
    long n = argument(step);
    if (step == "data") {
      while (ok && out.sent < wanted && !cancelled()) {
        ok = out.sendData(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, wanted - out.sent)));
      }
    } else if (step.rfind("data:", 0) == 0 && n >= 0) {
      ok = out.sendData(static_cast<std::size_t>(n));
    } else if (step.rfind("bytes:", 0) == 0 && n >= 0) {
      std::uint64_t goal = out.sent + static_cast<std::uint64_t>(n);
      while (ok && out.sent < goal && !cancelled()) {
        ok = out.sendData(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, goal - out.sent)));
      }
    } else if (step.rfind("type:", 0) == 0 && n >= 0) {
      ok = out.sendHeader(0, static_cast<std::uint32_t>(n));
    } else if (step == "end") {
      ok = out.sendHeader(0, 1);
    } else if (step == "busy") {
      ok = out.sendHeader(0, 6);
    } else if (step.rfind("split:", 0) == 0 && n > 0) {
      out.splitNext = static_cast<std::size_t>(n);
    } else if (step.rfind("delay:", 0) == 0 && n >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(n));
    } else if (step == "hold") {
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHoldLimitMs);
      char sink[256];
      while (!cancelled() && std::chrono::steady_clock::now() < until) {
        // A zero from receiveSome ends the hold before its limit.
        if (receiveSome(fd, sink, sizeof sink, kPollMs) == 0) break;
      }
      // A cancel that came in while the client was leaving still counts as the cancel.
      if (cancelled()) {
        end = "cancel";
        break;
      }
    } else if (step == "close") {
      end = "close";
      break;
    }
    if (!ok) {
      end = "peer-closed";
      break;
    }
  }
  // A cancel that lands after the last step is still logged as a cancel.
  if (end == "script" && cancelled()) end = "cancel";
  // The flag is closed on every way out of the loop.
  state_.closeBackup(session->id, flag);

  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(out.hash));
  LogRecord sent;
  sent.connection = record.connection;
  sent.path = "backup:sent";
  sent.target = "backup:sent?Bytes=" + std::to_string(out.sent) + "&Hash=" + hash + "&End=" + end;
  log_.write(sent);
  ::shutdown(fd, SHUT_WR);
  if (end != "close") holdUntilPeerCloses(fd, 2000);
}

}  // namespace tavix::devsim
